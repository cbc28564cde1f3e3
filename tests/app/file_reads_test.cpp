// A headless level replay reads each file once: project, scenes, templates, the level, the
// replay and the settings (watched with strace, which scripts/setup installs).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the game under strace and counts, per file, how often it was opened for reading. The
// commands go through a shell, so paths are wrapped in single quotes and must not contain one
// themselves. A first run fills the data directory, the traced run replays a level on it, and the
// trace is then filtered line by line into a map from path to count.
std::string q(const std::string& s) { return "'" + s + "'"; }

int shell(const std::string& cmd) {
    int st = std::system(cmd.c_str());
    // system() gives a wait status, not an exit code: an exit with 2 comes back as 2, death by a
    // signal as -1.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(FileReads, AHeadlessLevelReplayReadsEachFileOnce) {
    if (shell("strace -f -qq -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot run here";
    std::string t = (fs::temp_directory_path() / "vantrel-reads-XXXXXX").string();
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    const fs::path dir(t), data = dir / "data", trace = dir / "trace";
    fs::create_directory(data);
    const std::string replay = std::string(VANTREL_CONTENT_DIR) + "/replays/levels/level10.replay";
    const std::string game = q(VANTREL_BINARY) + " --headless --data-dir " + q(data.string());
    // A first run leaves settings behind, so the second also reads them.
    ASSERT_EQ(shell(game + " --level 10 --frames 1 >/dev/null 2>&1"), 0);
    ASSERT_TRUE(fs::exists(data / "settings.json"));
    ASSERT_EQ(shell("strace -f -qq -e trace=open,openat -o " + q(trace.string()) + " " + game + " --replay " +
                    q(replay) + " --report " + q((dir / "report.json").string()) + " >/dev/null 2>&1"),
              0);
    // openat(AT_FDCWD, "/path", O_RDONLY|O_CLOEXEC) = 3   (reads only; no folders, no failed opens)
    const std::regex open(R"#(open(at)?\((AT_FDCWD, )?"([^"]+)", (O_[A-Z_|]+)[^=]*= (-?\d+))#");
    std::map<std::string, int> reads;
    std::ifstream in(trace);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (!std::regex_search(line, m, open)) continue;
        // Groups 1 and 2 are the optional "at" and "AT_FDCWD, ", so the path is group 3, the flags
        // 4 and the returned descriptor 5.
        const std::string path = m[3], flags = m[4];
        if (std::stoi(m[5]) < 0 || flags.find("O_RDONLY") == std::string::npos ||
            flags.find("O_DIRECTORY") != std::string::npos)
            continue;
        if (path.rfind("/proc/", 0) == 0 || path.rfind("/sys/", 0) == 0 || path.rfind("/etc/", 0) == 0 ||
            path.find(".so") != std::string::npos || path.rfind("/usr/", 0) == 0 || path.rfind("/lib", 0) == 0)
            continue;
        // Two spellings of one path must land on the same key, or a second read would go
        // unnoticed.
        ++reads[fs::weakly_canonical(path).string()];
    }
    const std::string content = fs::weakly_canonical(VANTREL_CONTENT_DIR).string();
    // A path that was not read gets a count of 0 from operator[] and fails here; the loop after
    // this one alone would pass on an empty map.
    for (const std::string& must :
         {content + "/project.json", content + "/scenes/scene2.json", content + "/levels/level10.json",
          content + "/templates/bike.json", fs::weakly_canonical(replay).string(),
          fs::weakly_canonical(data / "settings.json").string()})
        EXPECT_EQ(reads[must], 1) << must;
    for (const auto& [path, n] : reads) EXPECT_EQ(n, 1) << path << " read " << n << " times";
    fs::remove_all(dir);
}

}  // namespace
