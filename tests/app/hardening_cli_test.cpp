// The game binary against hostile or unlucky input: bad numbers, files that are directories,
// FIFOs or endless devices, broken content, full disks and a second game on the same data
// directory. Each ends in one clear line and a failing status, never a crash, a hang or a quiet
// success.
#include <gtest/gtest.h>

#include "RunBinary.h"
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using vt::test::Result;
using vt::test::run;

// Starts the real binary with input it has to refuse or survive, and checks the exit status and
// the printed text. Each test builds its files in a TempDir, which is removed with everything in
// it when the test leaves scope. The table tests put a command and its expected outcome in a Case,
// pass the command to run() and give the Result to expectOneLine. The last test also forks a game
// of its own, because it needs two processes alive at the same time.
struct TempDir {
    std::string path;
    // Throws when no folder can be made, so the tests can use path without checking it.
    TempDir() {
        std::string t = (std::filesystem::temp_directory_path() / "vantrel-harden-XXXXXX").string();
        if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp");
        path = t;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // Only builds the path; nothing is created, which lets a case name a file that must not exist.
    std::string file(const std::string& name) const { return path + "/" + name; }
    // Makes missing parent folders first, since ofstream does not. The stream is a temporary, so
    // the text is flushed and closed before the path is returned and a game can read it.
    std::string write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream(file(name)) << text;
        return file(name);
    }
};

const std::string kSample = std::string(VANTREL_TEST_DIR) + "/../content/replays/testtrack-backflip.replay";
const std::string kScene = R"({"name": "Start", "objects": [{"name": "Thing"}]})";

// A content folder of its own: the project file and one scene.
std::string content(const TempDir& d, const std::string& project, const std::string& scene = kScene) {
    d.write("content/project.json", project);
    d.write("content/scenes/start.json", scene);
    return d.file("content");
}

struct Case {
    const char* what;
    std::string args;
    int status;
    std::string expected;  // part of the one line
};

// The newline count rejects both silence and extra output, and rfind with position 0 is a test for
// how the text starts. A wrong status, a second line or a missing prefix are reported separately,
// each with the whole output.
void expectOneLine(const Case& c, const Result& r) {
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.what << ": " << r.output;
    EXPECT_EQ(r.output.rfind("vantrel: ", 0), 0u) << c.what << ": " << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.what << ": " << r.output;
}

TEST(Hardening, BadArgumentsAndFilesAreOneLine) {
    TempDir d;
    // Nothing ever opens the other end, so a game that opened this FIFO in blocking mode would
    // hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(d.file("fifo").c_str(), 0600), 0);
    const std::string data = " --data-dir " + d.path;
    // One frame is enough: should a bad argument be accepted by mistake, the run still ends soon
    // and the status check fails.
    const std::string h = "--headless --frames 1" + data;
    // Rows that are about a missing --headless or a clash with --replay spell out their own
    // command instead of starting from h. The scene index 99999999999 is above 2147483647, the
    // largest 32-bit int.
    const Case cases[] = {
        {"scene index beyond int", h + " --scene 99999999999", 2, "no scene '99999999999' in the build list"},
        {"replay is a directory", h + " --replay " + d.path, 2, "is a directory"},
        {"replay is a FIFO", h + " --replay " + d.file("fifo"), 2, "is not a regular file"},
        {"replay is endless", h + " --replay /dev/zero", 2, "is not a regular file"},
        {"script is a directory", h + " --script " + d.path, 2, "is a directory"},
        {"script is a FIFO", h + " --script " + d.file("fifo"), 2, "is not a regular file"},
        {"script in the window", "--frames 1 --script " + d.file("s.json") + data, 2, "--script needs --headless"},
        {"replay with a seed", "--headless --seed 5 --replay " + kSample + data, 2, "--seed cannot be used"},
        {"replay with a frame rate", "--headless --fps 30 --replay " + kSample + data, 2, "--fps cannot be used"},
        {"report nowhere", h + " --report " + d.file("no/such/dir/r.json"), 2, "cannot write the report file"},
        {"report is a directory", h + " --report " + d.path, 2, "cannot write the report file"},
        // Opening a FIFO for writing would wait for a reader for ever.
        {"log is a FIFO", h + " --log " + d.file("fifo"), 2, "cannot write the log file"},
        {"report is a FIFO", h + " --report " + d.file("fifo"), 2, "cannot write the report file"},
        {"recording is a FIFO", h + " --record " + d.file("fifo"), 2, "cannot write the recording file"},
    };
    for (const Case& c : cases) expectOneLine(c, run(c.args));
}

TEST(Hardening, BrokenProjectAndSceneFilesAreOneLine) {
    // A valid scene list, spliced into the timing rows so that the timing value is the only thing
    // wrong with the project.
    const std::string list = R"("scenes": [{"name": "Start", "path": "scenes/start.json"}])";
    struct ContentCase {
        const char* what;
        std::string project;
        std::string scene;
        std::string expected;
    };
    // 1e300 is a valid double but far above the largest float, about 3.4e38. The deep scene opens
    // 20000 arrays and closes none; the error must be about the depth.
    const ContentCase cases[] = {
        {"project not an object", "[1, 2]", kScene, "project.json: expected a JSON object"},
        {"fixed step zero", "{\"fixedDeltaTime\": 0, " + list + "}", kScene, "fixedDeltaTime: 0 is outside"},
        {"fixed step negative", "{\"fixedDeltaTime\": -0.02, " + list + "}", kScene, "fixedDeltaTime"},
        {"fixed step tiny", "{\"fixedDeltaTime\": 1e-9, " + list + "}", kScene, "fixedDeltaTime"},
        {"fixed step text", "{\"fixedDeltaTime\": \"fast\", " + list + "}", kScene,
         "fixedDeltaTime: expected a number"},
        {"maximum frame time negative", "{\"maximumDeltaTime\": -1, " + list + "}", kScene, "maximumDeltaTime"},
        {"timing beyond float", "{\"maximumDeltaTime\": 1e300, " + list + "}", kScene, "maximumDeltaTime"},
        {"build-list name not text", R"({"scenes": [{"name": 7, "path": "scenes/start.json"}]})", kScene,
         "scenes/0/name: expected a scene name"},
        {"scene name not text", "{" + list + "}", R"({"name": ["Start"], "objects": []})",
         "scenes/start.json: /name: expected string"},
        {"object name not text", "{" + list + "}", R"({"objects": [{"name": {"a": 1}}]})",
         "scenes/start.json: /objects/0/name: expected string"},
        {"scene nested too deep", "{" + list + "}", "{\"objects\": " + std::string(20000, '[') + "}",
         "scenes/start.json: nested deeper than"},
    };
    for (const ContentCase& c : cases) {
        // A new folder for each case, so no content or data is left over from the one before.
        TempDir d;
        std::string dir = content(d, c.project, c.scene);
        Case one{c.what, "--headless --frames 1 --scene Start --data-dir " + d.path + " --content " + dir, 2,
                 c.expected};
        expectOneLine(one, run(one.args));
    }
    // A build-list path that names a directory.
    TempDir d;
    // content() puts start.json into scenes, so the path given here exists but is a folder.
    std::string dir = content(d, R"({"scenes": [{"name": "Start", "path": "scenes"}]})");
    Case folder{"scene path is a directory", "--headless --frames 1 --data-dir " + d.path + " --content " + dir, 2,
                "scenes: is a directory"};
    expectOneLine(folder, run(folder.args));
}

TEST(Hardening, FullDisksFailTheRun) {
    // Opening /dev/full works and writing to it fails with no space left. The failure therefore
    // comes from the write, and the status is 1, not the 2 expected above for files that cannot be
    // opened.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TempDir d;
    const std::string h = "--headless --frames 30 --scene testtrack --data-dir " + d.path;
    Result report = run(h + " --report /dev/full");
    EXPECT_EQ(report.status, 1) << report.output;
    EXPECT_NE(report.output.find("cannot write the report file '/dev/full'"), std::string::npos) << report.output;
    Result record = run(h + " --record /dev/full");
    EXPECT_EQ(record.status, 1) << record.output;
    EXPECT_NE(record.output.find("could not be written completely"), std::string::npos) << record.output;
}

TEST(Hardening, ACutShortRecordingPlaysItsCompleteFrames) {
    TempDir d;
    std::ifstream in(kSample);
    std::string header, line, text;
    std::getline(in, header);
    text = header + "\n";
    for (int i = 0; i < 50 && std::getline(in, line); ++i) text += line + "\n";
    text += line.substr(0, line.size() / 2);  // the kill came in the middle of a line
    std::string cut = d.write("cut.replay", text);
    // No --frames here: the 50 in the report has to come from the recording itself.
    Result r = run("--headless --replay " + cut + " --data-dir " + d.path + " --report " + d.file("r.json") +
                   " --log " + d.file("log.txt"));
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream report(d.file("r.json"));
    std::string body((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
    EXPECT_NE(body.find("\"frames\": 50"), std::string::npos) << body;
    std::ifstream log(d.file("log.txt"));
    std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(logText.find("line 52: cut short, playing the 50 complete frames before it"), std::string::npos)
        << logText;
}

TEST(Hardening, ASecondGameOnTheSameDataDirectoryIsRefused) {
    TempDir d;
    // The child becomes the first game through execl, with no frame limit given; the parent ends
    // it with SIGKILL once the second game has been refused.
    pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        std::string dir = d.path;
        ::execl(VANTREL_BINARY, VANTREL_BINARY, "--headless", "--scene", "testtrack", "--data-dir", dir.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Wait until the first game holds the directory (a lock we cannot take ourselves).
    bool held = false;
    // Up to 500 tries with 10 ms between them, so about five seconds before the test gives up.
    for (int i = 0; i < 500 && !held; ++i) {
        // This fails until the lock file exists, which counts as not held yet.
        int fd = ::open(d.file(".vantrel.lock").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            // LOCK_NB makes flock fail at once when another process has the lock. If it succeeds,
            // the close below gives our own lock back before the next try.
            held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            ::close(fd);
        }
        if (!held) ::usleep(10000);
    }
    ASSERT_TRUE(held) << "the first game never took the data directory";
    Case second{"second game", "--headless --frames 1 --data-dir " + d.path, 2, "is in use by another running game"};
    expectOneLine(second, run(second.args));
    ::kill(first, SIGKILL);
    // Waiting for the child matters: kill only sends the signal, and the third run may start only
    // after the process is gone and its lock with it.
    int status = 0;
    ::waitpid(first, &status, 0);
    // Once the first is gone (however it ended) the directory is free again.
    Result third = run("--headless --frames 1 --data-dir " + d.path);
    EXPECT_EQ(third.status, 0) << third.output;
}

}  // namespace
