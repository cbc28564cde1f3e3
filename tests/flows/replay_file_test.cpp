// Replay files: what a recording writes comes back exactly (frame times and input to the bit),
// and damaged files are refused with the line and the fault named.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "ReplayFile.h"

namespace app {
namespace {

// Records frames with ReplayWriter, or puts hand-made text on disk with TempDir::write, and reads
// the result back with readReplay. Both sides tell of trouble through the caller's error string,
// so the tests check a refusal together with a part of its message. busyFrame gives equal input
// for an equal index, so expected frames are rebuilt instead of stored. A writer goes through
// open, add per frame, then close. TempDir comes first in each test, so it is destroyed last,
// after a writer that may still have a file open in it.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vantrel-replay-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer; the
        // finished name is read from tmpl afterwards. A constructor cannot use ASSERT, hence the
        // throw.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
        path = tmpl;
    }
    ~TempDir() {
        // With an error_code, a failed removal stays silent; an exception leaving a destructor
        // would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the path is returned. Opening truncates, which lets a table of cases reuse one file
        // name.
        std::ofstream(file(name)) << text;
        return file(name);
    }
};

// Depends on nothing but i, so a second call yields the expected value for a frame read back. The
// index varies the content: Space goes down on frames 0 and 3 of six, the finger alternates
// between 0 and 1, and just frame 0 begins a touch.
vt::InputFrame busyFrame(int i) {
    vt::InputFrame f;
    f.held.set(static_cast<std::size_t>(vt::Key::UpArrow));
    if (i % 3 == 0) f.down.set(static_cast<std::size_t>(vt::Key::Space));
    // Values that short decimal text would lose: at i = 0 the first is 1e-7, which six fixed
    // decimals would store as 0.
    f.acceleration = {0.1f * static_cast<float>(i) + 1e-7f, -0.3333333f, -0.9f};
    vt::Touch t;
    t.fingerId = i % 2;
    t.position = {100.25f + static_cast<float>(i), 600.125f};
    t.phase = i == 0 ? vt::TouchPhase::Began : vt::TouchPhase::Moved;
    f.touches.push_back(t);
    vt::PadState pad;
    pad.setButton(2, true);
    pad.leftStick = {0.70710677f, -0.1f};
    f.pads.push_back(pad);
    return f;
}

TEST(ReplayFile, FrameTimesAndInputComeBackExactly) {
    TempDir dir;
    ReplayHeader h;
    h.scene = "testtrack";
    h.seed = 42;
    h.level = 3;
    h.bike = 5;
    // Frame times as a window measures them: arbitrary floats, not round numbers.
    const float dts[] = {1.0f / 60, 0.0171234567f, 0.3333f, 0.0f, 1e-6f, 0.016666668f};
    std::string error;
    {
        ReplayWriter w;
        ASSERT_TRUE(w.open(dir.file("r.jsonl"), h, error)) << error;
        for (int i = 0; i < 6; ++i) w.add(dts[i], busyFrame(i));
        EXPECT_EQ(w.frameCount(), 6);
        // Checked before reading, so a failed write shows here and not as a missing frame further
        // down.
        ASSERT_TRUE(w.close(error)) << error;
    }
    auto r = readReplay(dir.file("r.jsonl"), error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->header.scene, "testtrack");
    EXPECT_EQ(r->header.seed, 42u);
    EXPECT_EQ(r->header.level, 3);
    EXPECT_EQ(r->header.bike, 5);
    // Must hold before the loop, which indexes six frames without a check of its own.
    ASSERT_EQ(r->frames.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r->frames[i].dt, dts[i]) << "frame " << i;  // bit for bit, not near
        EXPECT_TRUE(r->frames[i].input == busyFrame(i)) << "frame " << i;
    }
}

TEST(ReplayFile, DamagedFilesAreRefusedNamingTheLine) {
    TempDir dir;
    // Scene is given but no seed, level or bike: those may be left out, so cases built on this
    // header fail for their own fault alone.
    const std::string header = R"({"replay": "vantrel", "version": 1, "scene": "testtrack"})";
    // Builds input just past a limit: one "{}" and 16 times ",{}" make 17 pads where 16 are
    // allowed.
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        const char* what;
        std::string text;
        std::string expected;  // part of the error
    };
    // The large integers are picked to look valid if cut to 32 bits: 4294967297 would become level
    // 1, and 4294967298 would become button 2. 1e300 and 1e39 fit a double but not a float, whose
    // largest value is about 3.4e38.
    const Case cases[] = {
        {"empty", "", "empty file"},
        {"not a replay",
         R"({"frames": []})"
         "\n",
         "line 1: not a replay file"},
        {"other version",
         R"({"replay": "vantrel", "version": 7, "scene": "x"})"
         "\n",
         "line 1: unsupported replay version"},
        {"no scene",
         R"({"replay": "vantrel", "version": 1})"
         "\n",
         "line 1: header: scene"},
        {"broken json before the end", header + "\n{\"dt\": 0.016\n{\"dt\": 0.016}\n", "line 2: not valid JSON"},
        {"only a broken line", "{\"replay\": \"vant", "line 1: not valid JSON"},
        {"a second header", header + "\n{\"dt\": 0.016}\n" + header + "\n", "line 3: a second replay header"},
        {"bike out of range",
         R"({"replay": "vantrel", "version": 1, "scene": "x", "bike": 99})"
         "\n",
         "line 1: header: bike"},
        {"level below 1",
         R"({"replay": "vantrel", "version": 1, "scene": "x", "level": -7})"
         "\n",
         "line 1: header: level"},
        {"level beyond int",
         R"({"replay": "vantrel", "version": 1, "scene": "x", "level": 4294967297})"
         "\n",
         "line 1: header: level"},
        {"dt beyond float", header + "\n{\"dt\": 1e300}\n", "line 2: the number at /dt is beyond the float range"},
        {"pad button that wraps", header + "\n{\"dt\": 0.016, \"input\": {\"pads\": [{\"buttons\": [4294967298]}]}}\n",
         "line 2: input: pads[0]: buttons"},
        {"stick beyond float", header + "\n{\"dt\": 0.016, \"input\": {\"pads\": [{\"stick\": [1e39, 0]}]}}\n",
         "line 2: the number at /input/pads/0/stick/0 is beyond the float range"},
        {"too many pads", header + "\n{\"dt\": 0.016, \"input\": {\"pads\": [{}" + repeat(",{}", 16) + "]}}\n",
         "line 2: input: pads: more than 16"},
        // Also at the end: a line nested this deep was written so, not cut short.
        {"deeply nested", header + "\n{\"dt\": 0.016, \"input\": {\"keys\": " + repeat("[", 100000) + "\n",
         "line 2: nested deeper than"},
        {"no dt", header + "\n{\"dt\": 0.016}\n{\"input\": {}}\n", "line 3: dt"},
        {"negative dt", header + "\n{\"dt\": -0.01}\n", "line 2: dt: out of range"},
        {"bad key", header + "\n{\"dt\": 0.016, \"input\": {\"keys\": [\"Warp\"]}}\n",
         "line 2: input: keys: unknown key"},
        {"bad seed",
         R"({"replay": "vantrel", "version": 1, "scene": "x", "seed": -4})"
         "\n",
         "line 1: header: seed"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left from the one before cannot satisfy the search.
        std::string error;
        auto r = readReplay(dir.write("bad.jsonl", c.text), error);
        EXPECT_FALSE(r) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(readReplay(dir.file("missing.jsonl"), error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    // Only regular files: a directory, a FIFO (which would block) or an endless device.
    EXPECT_FALSE(readReplay(dir.path.string(), error));
    EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
    // Has to succeed, or the next read would meet a missing path and give a different message.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(readReplay(dir.file("fifo"), error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(readReplay("/dev/zero", error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(ReplayFile, ARecordingCutShortKeepsEveryCompleteFrame) {
    TempDir dir;
    const std::string header = R"({"replay": "vantrel", "version": 1, "scene": "testtrack"})";
    const std::string frame = R"({"dt": 0.016, "input": {"keys": ["UpArrow"]}})";
    for (const std::string& tail : {std::string(R"({"dt": 0.01)"), std::string(R"({"dt": 0.016, "input": {"ke)")}) {
        std::string error;
        auto r = readReplay(dir.write("cut.jsonl", header + "\n" + frame + "\n" + frame + "\n" + tail), error);
        ASSERT_TRUE(r) << error;
        EXPECT_EQ(r->frames.size(), 2u);
        // The loss is told through warning, while the read itself still succeeds.
        EXPECT_NE(r->warning.find("line 4: cut short"), std::string::npos) << r->warning;
    }
    // A whole file has no warning.
    std::string error;
    auto whole = readReplay(dir.write("whole.jsonl", header + "\n" + frame + "\n"), error);
    ASSERT_TRUE(whole) << error;
    EXPECT_TRUE(whole->warning.empty());
}

TEST(ReplayFile, TheFileOnDiskEndsAtALineEndWhileRecording) {
    TempDir dir;
    ReplayHeader h;
    h.scene = "testtrack";
    std::string error;
    ReplayWriter w;
    ASSERT_TRUE(w.open(dir.file("live.jsonl"), h, error)) << error;
    // Busy frames make some kilobytes: more than a stdio buffer between two flushes.
    for (int i = 0; i < 100; ++i) w.add(1.0f / 60, busyFrame(i));
    // What a kill at this moment would leave: read it while the writer still has it open.
    std::ifstream in(dir.file("live.jsonl"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // back() on an empty string is undefined, so stop here if nothing has reached the disk.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    auto r = readReplay(dir.file("live.jsonl"), error);
    ASSERT_TRUE(r) << error;
    EXPECT_TRUE(r->warning.empty()) << r->warning;
    // A lower bound, since up to 40 of the latest frames may still wait in the writer; after close
    // all 100 must be there.
    EXPECT_GE(r->frames.size(), 60u);
    ASSERT_TRUE(w.close(error)) << error;
    EXPECT_EQ(readReplay(dir.file("live.jsonl"), error)->frames.size(), 100u);
}

TEST(ReplayFile, BlankLinesAreSkippedAndAHeaderAloneIsAnEmptyRide) {
    TempDir dir;
    std::string error;
    auto r = readReplay(dir.write("r.jsonl",
                                  "\n"
                                  R"({"replay": "vantrel", "version": 1, "scene": "a"})"
                                  "\n\n"),
                        error);
    ASSERT_TRUE(r) << error;
    EXPECT_TRUE(r->frames.empty());
    // The header names no seed, so this is the default.
    EXPECT_EQ(r->header.seed, 1u);
}

TEST(ReplayFile, AnUnwritablePathIsAnError) {
    TempDir dir;
    ReplayWriter w;
    std::string error;
    // The parent directories do not exist, and open reports that instead of creating them.
    EXPECT_FALSE(w.open(dir.file("no/such/dir/r.jsonl"), ReplayHeader{"a"}, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
}  // namespace app
