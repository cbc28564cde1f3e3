// Best ride files: what the keeper writes comes back (times, splits, frame times and inputs to the
// bit, poses within the packing grid), plays as an ordinary replay, files of the first (text)
// kind still read, and a damaged file is refused with the file named: never a crash, never a
// ride that differs from the one written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <tuple>

#include "ReplayFile.h"
#include "gameplay/BestRide.h"
#include "gameplay/RidePoses.h"
#include "platform/core/Gzip.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp writes the chosen name over the X's in place, so the template has to be a
        // writable string and not a literal.
        std::string tmpl = (fs::temp_directory_path() / "vantrel-ridefile-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
        path = tmpl;
    }
    ~TempDir() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// A rig of `parts` parts riding a course: a wheelie-ish climb, a jump with a flip, some parts
// rigid with the frame and some spinning (the wheels), as a recording holds them.
BestRide fixtureRide(int frames, int parts, float startX = 0) {
    BestRide r;
    r.level = 12;
    r.bike = 4;
    // The seed needs more than 32 bits, so a reader or writer that narrows it is caught.
    r.seed = 987654321012345ull;
    // The tiny addition and the third below have no short decimal form. They are compared with ==,
    // so a writer that rounds its doubles fails the tests.
    r.time = frames / 60.0 + 1e-9;
    r.splits = {1.0 / 3.0, 7.123456789};
    for (int i = 0; i < frames; ++i) {
        RideFrame f;
        // Frames 3, 10, 17 and so on get an uneven length, so the frame times cannot be kept as
        // one constant.
        f.dt = i % 7 == 3 ? 0.0171234567f : 1.0f / 60;
        // The key is held from frame 11 on, and its press edge is in frame 11 alone. Frames 0, 50,
        // 100 and so on carry a tilt reading too, which breaks up the runs of equal input.
        if (i > 10) f.input.held.set(static_cast<std::size_t>(Key::UpArrow));
        if (i == 11) f.input.down.set(static_cast<std::size_t>(Key::UpArrow));
        if (i % 50 == 0) f.input.acceleration = {0.25f, -0.3333333f, -0.9f};
        const float t = static_cast<float>(i) / 60;
        const Vec3 body{startX + 14.0f * t + 0.3f * std::sin(t * 3), 1.2f + 4.0f * std::sin(t * 0.7f), 0};
        // After 3 s the lean grows by a further 180 per second on top of the swaying, so long
        // rides go through many full turns.
        const Quat lean = Quat::angleAxis(25.0f * std::sin(t * 1.3f) + (t > 3 ? (t - 3) * 180 : 0), {0, 0, 1});
        for (int p = 0; p < parts; ++p) {
            // Part 5, for example, sits at (-0.1, 0.05, 0.2) from the body. The offset is turned
            // by the lean before it is added, which keeps the parts rigid with the frame.
            const Vec3 offset{0.1f * static_cast<float>(p) - 0.6f, 0.05f * static_cast<float>(p % 4), 0.2f * (p % 2)};
            Quat rot = lean;
            // Parts 0 and 1 spin on top of the lean, while the others share exactly the frame's
            // rotation.
            if (p < 2) rot = lean * Quat::angleAxis(t * 900.0f, {0, 0, 1});  // the wheels
            f.pose.push_back({body + lean * offset, rot});
        }
        r.frames.push_back(std::move(f));
    }
    return r;
}

// Where a point one metre out along each axis lands: the error that shows on screen.
double turnError(const Quat& a, const Quat& b) {
    // Both rotations are normalized first, so an error in length alone does not count. A
    // quaternion and its negative also compare as equal here; the comparison by component in
    // expectSamePoses tells them apart.
    double worst = 0;
    for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        const Vec3 d = a.normalized() * v - b.normalized() * v;
        worst = std::max(worst, std::sqrt(static_cast<double>(d.x * d.x + d.y * d.y + d.z * d.z)));
    }
    return worst;
}

// The allowed error: each coordinate within half a grid step, each rotation component likewise
// (so a point 1 m out moves under 0.1 mm).
void expectSamePoses(const BestRide& got, const BestRide& want) {
    // The sizes are asserted before the loops because both rides are indexed together. A failed
    // ASSERT leaves just this function, and the caller goes on.
    ASSERT_EQ(got.frames.size(), want.frames.size());
    double worstPos = 0, worstTurn = 0, worstComp = 0;
    for (std::size_t i = 0; i < want.frames.size(); ++i) {
        const auto &a = got.frames[i].pose, &b = want.frames[i].pose;
        ASSERT_EQ(a.size(), b.size()) << "frame " << i;
        for (std::size_t p = 0; p < a.size(); ++p) {
            const float pa[] = {a[p].position.x, a[p].position.y, a[p].position.z};
            const float pb[] = {b[p].position.x, b[p].position.y, b[p].position.z};
            // The floats are widened to double before the subtraction, so the measured error is
            // not itself rounded.
            for (int k = 0; k < 3; ++k) worstPos = std::max(worstPos, std::abs(double(pa[k]) - double(pb[k])));
            const float qa[] = {a[p].rotation.x, a[p].rotation.y, a[p].rotation.z, a[p].rotation.w};
            const float qb[] = {b[p].rotation.x, b[p].rotation.y, b[p].rotation.z, b[p].rotation.w};
            for (int k = 0; k < 4; ++k) worstComp = std::max(worstComp, std::abs(double(qa[k]) - double(qb[k])));
            worstTurn = std::max(worstTurn, turnError(a[p].rotation, b[p].rotation));
        }
    }
    // The first two limits are inclusive, because a value exactly between two grid steps is off by
    // the full half step. The third is the 0.1 mm for a point 1 m out.
    EXPECT_LE(worstPos, bestride::kPositionError);
    EXPECT_LE(worstComp, bestride::kRotationError);
    EXPECT_LT(worstTurn, 1e-4);
}

// Everything except the poses is compared exactly, the doubles included. The poses alone are
// allowed the grid's error, and they come last, once the frame counts are known to match.
void expectSameRide(const BestRide& got, const BestRide& want) {
    EXPECT_EQ(got.level, want.level);
    EXPECT_EQ(got.bike, want.bike);
    EXPECT_EQ(got.seed, want.seed);
    EXPECT_EQ(got.time, want.time);
    EXPECT_EQ(got.splits, want.splits);
    ASSERT_EQ(got.frames.size(), want.frames.size());
    for (std::size_t i = 0; i < want.frames.size(); ++i) {
        ASSERT_EQ(got.frames[i].dt, want.frames[i].dt) << "frame " << i;
        ASSERT_TRUE(got.frames[i].input == want.frames[i].input) << "frame " << i;
    }
    expectSamePoses(got, want);
}

TEST(BestRideFile, RoundTripsWithinTheGrid) {
    struct Case {
        const char* name;
        BestRide ride;
    } cases[] = {
        {"a 40 s ride", fixtureRide(2400, 14)},
        {"one frame", fixtureRide(1, 3)},
        {"far along a course (past 2048 m)", fixtureRide(300, 5, 3000)},
    };
    // Parts that come and go (a rig rebuilt mid-ride) and values a blown-up ride may hold.
    BestRide odd = fixtureRide(120, 6);
    // Frame 40 drops from 6 parts to 2, frame 41 has none and frame 42 has 6 again, so the packing
    // cannot count on a part having been there in the frame before.
    odd.frames[40].pose.resize(2);
    odd.frames[41].pose.clear();
    // Frame 90 gains a seventh part that no other frame has. It lies far out on the negative side,
    // with a coordinate close to zero and a rotation component just above 1.
    odd.frames[90].pose.push_back({{-5000.5f, 1e-7f, 0}, {1.0000001f, 0, 0, 0}});
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = bestride::path(dir.file("data"), c.ride.level), error;
        fs::create_directories(dir.file("data"));
        ASSERT_TRUE(bestride::write(file, c.ride, error)) << error;
        EXPECT_EQ(fs::path(file).filename(), "level12.replay");
        auto back = bestride::read(file, error);
        ASSERT_TRUE(back) << error;
        expectSameRide(*back, c.ride);
    }
    std::string error;
    // The odd ride goes through encode and parse in memory, without a file in between.
    auto back = bestride::parse(bestride::encode(odd, error), "odd", error);
    ASSERT_TRUE(back) << error;
    expectSameRide(*back, odd);
    // Past 2048 m a float's steps are on the grid: nothing is lost there.
    auto far = bestride::parse(bestride::encode(cases[2].ride, error), "far", error);
    ASSERT_TRUE(far);
    // This ride runs from x 3000 to about 3070, where neighbouring floats are 2^-12 apart, about
    // 0.00024. The comparison can therefore be exact, where other poses need a tolerance.
    for (std::size_t i = 0; i < far->frames.size(); ++i)
        ASSERT_EQ(far->frames[i].pose[0].position.x, cases[2].ride.frames[i].pose[0].position.x) << "frame " << i;
    // Both a missing and a damaged file give no ride. The error text tells them apart: it is empty
    // for a missing file and filled for a damaged one.
    EXPECT_FALSE(bestride::read(dir.file("data/rides/level08.replay"), error));
    EXPECT_EQ(error, "") << "a missing best ride is no error";
}

TEST(BestRideFile, AFortySecondRideIsSmallAndPlaysAsAnOrdinaryReplay) {
    const BestRide ride = fixtureRide(2400, 14);
    std::string error;
    const std::string bytes = bestride::encode(ride, error);
    ASSERT_FALSE(bytes.empty()) << error;
    // The ride holds 2400 * 14 = 33600 poses, so the limit of 153600 bytes leaves under 5 bytes
    // for a pose, with the inputs and the header included. Seven plain floats would take 28.
    EXPECT_LT(bytes.size(), 150u * 1024) << "the text kind took about 6.5 MB";
    auto replay = app::parseReplay(bytes, "best.replay", error);
    ASSERT_TRUE(replay) << error;
    // The fixture sets no scene, so the name has to come from the writer.
    EXPECT_EQ(replay->header.scene, "scene2");
    EXPECT_EQ(replay->header.level, 12);
    EXPECT_EQ(replay->header.bike, 4);
    EXPECT_EQ(replay->header.seed, ride.seed);
    // The app's own replay reader has to accept the packed poses in the header without a warning.
    EXPECT_EQ(replay->warning, "");
    ASSERT_EQ(replay->frames.size(), ride.frames.size());
    for (std::size_t i = 0; i < ride.frames.size(); ++i) {
        ASSERT_EQ(replay->frames[i].dt, ride.frames[i].dt) << "frame " << i;
        ASSERT_TRUE(replay->frames[i].input == ride.frames[i].input) << "frame " << i;
    }
    // A damaged compressed replay is one error line, as a damaged text one.
    EXPECT_FALSE(app::parseReplay(bytes.substr(0, bytes.size() / 2), "cut.replay", error));
    // Half of a gzip stream has no end, and the reader has to report that instead of returning the
    // frames it could still unpack.
    EXPECT_NE(error.find("replay 'cut.replay': compressed data cut short"), std::string::npos) << error;
}

// Held input repeats a frame's line: the writer copies the line and the readers reuse the frame
// read last. Frames that only look alike must still come back apart.
TEST(BestRideFile, FramesAlikeButForASignATouchOrAPadComeBackApart) {
    BestRide ride = fixtureRide(40, 3);
    // Frame 20 has the key held but no press edge, tilt or touch, so after this line the frames
    // differ in dt at most. The edits below then come in neighbouring pairs, where wrongly reusing
    // the previous line would show.
    for (RideFrame& f : ride.frames) f.input = ride.frames[20].input;  // all alike
    // Frames 9 and 10 are equal under ==, so a writer that compares dt as a number would repeat
    // the -0 line for frame 10 and lose the change of sign.
    ride.frames[9].dt = -0.0f;                                         // -0 writes apart from 0
    ride.frames[10].dt = 0.0f;
    // The two touches differ in one coordinate by a single unit, 640 against 641.
    ride.frames[14].input.touches = {Touch{0, {640, 360}, {0, 0}, TouchPhase::Moved}};
    ride.frames[15].input.touches = {Touch{0, {641, 360}, {0, 0}, TouchPhase::Moved}};
    PadState pad;
    pad.leftStick = {0.5f, 0};
    // The pads differ in the left stick alone. Frame 27 has no pad again, so the state must not
    // carry over from the line before.
    ride.frames[25].input.pads = {pad};
    pad.leftStick = {0.25f, 0};
    ride.frames[26].input.pads = {pad};
    std::string error;
    const std::string bytes = bestride::encode(ride, error);
    ASSERT_FALSE(bytes.empty()) << error;
    // The same bytes go through both readers, since each has its own way of reusing the previous
    // frame.
    auto kept = bestride::parse(bytes, "kept", error);
    ASSERT_TRUE(kept) << error;
    auto replay = app::parseReplay(bytes, "best.replay", error);
    ASSERT_TRUE(replay) << error;
    ASSERT_EQ(kept->frames.size(), ride.frames.size());
    ASSERT_EQ(replay->frames.size(), ride.frames.size());
    // Comparing the bit patterns is what separates -0.0f (0x80000000) from 0.0f (0), which a float
    // comparison treats as equal.
    auto bits = [](float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    for (std::size_t i = 0; i < ride.frames.size(); ++i) {
        const RideFrame& want = ride.frames[i];
        // The inputs are passed by pointer, so the tuples hold no copies of them.
        for (const auto& [what, dt, input] : {std::tuple{"kept", kept->frames[i].dt, &kept->frames[i].input},
                                              std::tuple{"replay", replay->frames[i].dt, &replay->frames[i].input}}) {
            SCOPED_TRACE(std::string(what) + " frame " + std::to_string(i));
            EXPECT_EQ(bits(dt), bits(want.dt));
            EXPECT_TRUE(*input == want.input);
        }
    }
}

// A file of this format made by a separate writer (24 frames, 3 parts turning about z): whatever the
// packing becomes, files players keep still read.
TEST(BestRideFile, AKeptFileOfThisFormatStillReads) {
    // The round trip tests would still pass if the writer and the reader changed in step. This one
    // reads bytes that the current writer did not make, so such a change fails here.
    std::string error;
    auto r = bestride::read(std::string(VANTREL_TEST_DIR) + "/gameplay/ride/fixtures/format1.replay", error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->level, 3);
    EXPECT_EQ(r->bike, 2);
    // The 24 frames of 1/60 s add up to 0.4 s.
    EXPECT_EQ(r->time, 0.4);
    EXPECT_EQ(r->splits, std::vector<double>{0.2});
    // The ride is copied so that its poses can be replaced by computed ones. Times and inputs are
    // checked on the copy in the loop, and the poses are left to expectSamePoses.
    BestRide want = *r;
    ASSERT_EQ(want.frames.size(), 24u);
    for (int i = 0; i < 24; ++i) {
        RideFrame& f = want.frames[static_cast<std::size_t>(i)];
        EXPECT_EQ(f.dt, 0.016666668f);
        EXPECT_EQ(f.input.held.test(static_cast<std::size_t>(Key::UpArrow)), i > 2) << "frame " << i;
        EXPECT_EQ(f.input.down.test(static_cast<std::size_t>(Key::UpArrow)), i == 3) << "frame " << i;
        f.pose.clear();
        for (int p = 0; p < 3; ++p) {
            // The angle is in radians and the quaternion takes half of it. For i = 2 and p = 1 it
            // is 14 + 10 = 24 degrees, so z is sin 12° and w is cos 12°, with the part at x 1.1
            // and y 1.008.
            const double a = (i * 7 + p * 10) * M_PI / 180;
            f.pose.push_back({{static_cast<float>(0.5 * i + 0.1 * p), static_cast<float>(1 + 0.02 * i * i / 10), 0},
                              {0, 0, static_cast<float>(std::sin(a / 2)), static_cast<float>(std::cos(a / 2))}});
        }
    }
    expectSamePoses(*r, want);
}

// A file of the first kind: plain JSON lines, every frame with its poses as text, bit for bit.
TEST(BestRideFile, TheTextKindIsStillReadExactly) {
    const BestRide ride = fixtureRide(30, 4);
    // This header has no "poses" entry. In this kind the poses stand in the frame lines, as seven
    // numbers for a part.
    Json h = {{"replay", "vantrel"}, {"version", 1},      {"scene", "scene2"}, {"seed", ride.seed},
              {"level", ride.level}, {"bike", ride.bike}, {"time", ride.time}, {"splits", ride.splits}};
    std::string text = h.dump() + "\n";
    for (const RideFrame& f : ride.frames) {
        Json pose = Json::array();
        for (const RidePose& p : f.pose)
            pose.push_back(
                {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w});
        // A float is widened to double in the JSON value and printed with enough digits to read
        // back the same, so the text loses no bits.
        text += Json{{"dt", f.dt}, {"input", f.input.toJson()}, {"pose", pose}}.dump() + "\n";
    }
    TempDir dir;
    const std::string file = dir.file("old.replay");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the read.
    std::ofstream(file) << text;
    std::string error;
    auto back = bestride::read(file, error);
    ASSERT_TRUE(back) << error;
    expectSameRide(*back, ride);
    for (std::size_t i = 0; i < ride.frames.size(); ++i)
        for (std::size_t p = 0; p < ride.frames[i].pose.size(); ++p) {
            // This is stricter than expectSameRide, which would let the poses differ by the grid's
            // error. Text poses do not go through the grid and have to match exactly.
            ASSERT_EQ(back->frames[i].pose[p].position, ride.frames[i].pose[p].position);
            ASSERT_EQ(back->frames[i].pose[p].rotation, ride.frames[i].pose[p].rotation);
        }
}

// The unpacked text of a written file, its header and frame lines apart, to damage one piece.
struct Unpacked {
    Json header;
    std::string frames;
    // Compressing again gives the edited text a valid gzip checksum, so the damage gets past the
    // gzip layer and reaches the checks of the header and the poses.
    std::string pack() const { return gzip::compress(header.dump() + "\n" + frames); }
};

// For bytes that encode has just made, as the results are used without a check. The first newline
// ends the header, and what follows is the frame lines. Unpacking is capped at 64 MiB.
Unpacked unpackedOf(const std::string& bytes) {
    std::string error;
    std::string text = *gzip::decompress(bytes, 64u << 20, error);
    const std::size_t nl = text.find('\n');
    return {Json::parse(text.substr(0, nl)), text.substr(nl + 1)};
}

// The packed poses given as they are, with a matching length and checksum.
Unpacked withPoseBytes(Unpacked u, const std::string& raw) {
    // With the length and the checksum agreeing, the reader gets as far as decoding the pose
    // bytes. Without that, these cases would stop at the checksum. The base64 step lets compressed
    // bytes stand in JSON text.
    u.header["poses"]["bytes"] = raw.size();
    u.header["poses"]["crc32"] = gzip::crc32(raw);
    u.header["poses"]["data"] = bestride::toBase64(gzip::compress(raw));
    return u;
}

// Writes seven bits to a byte, lowest first, with the top bit set on every byte but the last. 200
// becomes 0xC8 0x01, and 0 skips the loop and gives a single zero byte.
std::string varint(std::uint64_t v) {
    std::string s;
    for (; v >= 0x80; v >>= 7) s.push_back(static_cast<char>((v & 0x7f) | 0x80));
    s.push_back(static_cast<char>(v));
    return s;
}

TEST(BestRideFile, DamagedFilesAreRefusedWithTheFileNamed) {
    const BestRide ride = fixtureRide(200, 5);
    std::string error;
    const std::string good = bestride::encode(ride, error);
    ASSERT_FALSE(good.empty()) << error;
    const Unpacked u = unpackedOf(good);
    // Each edit works on a fresh copy of the intact file, so the cases do not add up.
    auto edited = [&](auto change) {
        Unpacked c = u;
        change(c);
        return c.pack();
    };
    std::string flipped = good;
    // The middle of the file lies in the compressed data, well away from the gzip header and
    // trailer.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    std::string flippedTrailer = good;
    // A gzip stream ends with a 4-byte CRC and a 4-byte length, so the sixth byte from the end
    // belongs to the CRC. The data itself still unpacks here, and the checksum is what gives the
    // damage away.
    flippedTrailer[good.size() - 6] = static_cast<char>(flippedTrailer[good.size() - 6] ^ 0x01);
    // 200 frames of 5 parts declared, then a frame claiming a billion parts.
    std::string hugeParts = varint(200) + varint(1000000000);
    // The hand-made pose bytes start with the number of frames, followed by a part count for each
    // frame and then the parts. 200 followed by two hundred bytes of 5 thus declares 1000 poses
    // with nothing behind them. In the off-grid case the first frame has one part and the other
    // 199 have none, so the huge value falls in part 1.
    struct Case {
        const char* name;
        // A std::string and not a char pointer, because the damaged files contain zero bytes.
        std::string bytes;
        // A piece of the message that is specific to the fault. It shows that the intended check
        // refused the file, and not some earlier one.
        const char* error;
    } cases[] = {
        {"empty", "", "no frames"},
        {"the gzip magic alone", good.substr(0, 2), "cut short"},
        {"truncated", good.substr(0, good.size() / 2), "cut short"},
        {"the last byte missing", good.substr(0, good.size() - 1), "cut short"},
        {"a flipped byte", flipped, "damaged"},
        {"a flipped byte in the checksum", flippedTrailer, "damaged"},
        {"something after the end", good + "x", "damaged (data after the end"},
        {"a frame line more than the poses", edited([](Unpacked& c) { c.frames += "{\"dt\":0.01}\n"; }),
         "poses: for 200 frames, the file has 201"},
        {"frames counted wrong", edited([](Unpacked& c) { c.header["poses"]["frames"] = 199; }),
         "poses: for 199 frames, the file has 200"},
        {"a huge frame count", edited([](Unpacked& c) { c.header["poses"]["frames"] = 1ull << 40; }),
         "poses: frames: expected a count"},
        {"a huge length", edited([](Unpacked& c) { c.header["poses"]["bytes"] = 1ull << 40; }), "poses: bytes"},
        {"a length too short", edited([](Unpacked& c) { c.header["poses"]["bytes"] = 100; }),
         "poses: data: unpacks to more than 100 bytes"},
        {"a length too long",
         edited([](Unpacked& c) { c.header["poses"]["bytes"] = c.header["poses"]["bytes"].get<int>() + 1; }),
         "bytes, the header says"},
        {"a wrong checksum", edited([](Unpacked& c) { c.header["poses"]["crc32"] = 12345; }),
         "poses: checksum does not match"},
        {"data not base64", edited([](Unpacked& c) { c.header["poses"]["data"] = "a*b="; }), "poses: data: not base64"},
        {"data not compressed", edited([](Unpacked& c) { c.header["poses"]["data"] = "AAAA"; }),
         "poses: data: not compressed data"},
        {"a newer format", edited([](Unpacked& c) { c.header["poses"]["format"] = 2; }), "unsupported format"},
        {"a huge part count", withPoseBytes(u, hugeParts).pack(), "a frame of 1000000000 parts"},
        {"no poses after the counts", withPoseBytes(u, varint(200) + std::string(200, '\x05')).pack(),
         "cut short: 1000 poses in fewer bytes"},
        {"poses cut short", withPoseBytes(u, varint(200) + std::string(200, '\x01') + std::string(1400, '\0')).pack(),
         "cut short in part 1"},
        {"a part following none",
         withPoseBytes(u, varint(200) + std::string(200, '\x01') + "\x01" + std::string(1400, '\0')).pack(),
         "part 1: follows a part before the first"},
        {"poses left over",
         withPoseBytes(u, *gzip::decompress(*bestride::fromBase64(u.header["poses"]["data"].get<std::string>()),
                                            64u << 20, error) +
                              "\x01")
             .pack(),
         "bytes left over"},
        {"a value off the grid",
         withPoseBytes(u, varint(200) + varint(1) + std::string(199, '\0') + varint(0) + varint(~0ull >> 1) +
                              std::string(10, '\0'))
             .pack(),
         "part 1: a value off the grid"},
        {"a frame line's pose as well",
         edited([](Unpacked& c) { c.frames.insert(0, "{\"dt\":0.01,\"pose\":[[1,2,3,0,0,0,1]]}\n"); }),
         "line 2: pose: a frame line's pose"},
        {"not a replay", gzip::compress("{\"settings\": 1}\n{\"dt\":0.01}\n"), "line 1: not a replay file"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file("bad.replay");
        // The cases share one file name, so the old content is cut off first. Otherwise a short
        // case could keep the tail of a longer one.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        auto r = bestride::read(file, error);
        EXPECT_FALSE(r);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // rfind with position 0 looks at the start alone, so this says that the message begins
        // with the file's name.
        EXPECT_EQ(error.rfind("best ride '" + file + "': ", 0), 0u) << error;
    }
}

// Any single byte changed anywhere: refused, or (in the gzip header's time stamp and the like,
// which hold no ride) the very same ride. Never a different ghost.
TEST(BestRideFile, NoChangedByteGivesADifferentRide) {
    // A short ride keeps this affordable, since the file is parsed once for each of its bytes.
    const BestRide ride = fixtureRide(90, 4);
    std::string error;
    const std::string good = bestride::encode(ride, error);
    // The reference is the ride as read back, not the one made above. Its poses are already
    // rounded to the grid, so they can be compared exactly below.
    auto want = bestride::parse(good, "good", error);
    ASSERT_TRUE(want) << error;
    int refused = 0;
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        // One bit is flipped, a different one from byte to byte: bit 0 in byte 0, bit 2 in byte
        // 10.
        bad[i] = static_cast<char>(bad[i] ^ (1 << (i % 8)));
        auto got = bestride::parse(bad, "bad", error);
        if (!got) {
            // A refusal without a message would look like a missing file to the caller, so the
            // text is required as well.
            ASSERT_FALSE(error.empty()) << "byte " << i;
            ++refused;
            continue;
        }
        ASSERT_EQ(got->time, want->time) << "byte " << i;
        ASSERT_EQ(got->splits, want->splits) << "byte " << i;
        ASSERT_EQ(got->frames.size(), want->frames.size()) << "byte " << i;
        for (std::size_t f = 0; f < got->frames.size(); ++f) {
            ASSERT_EQ(got->frames[f].dt, want->frames[f].dt);
            ASSERT_TRUE(got->frames[f].input == want->frames[f].input);
            for (std::size_t p = 0; p < got->frames[f].pose.size(); ++p) {
                ASSERT_EQ(got->frames[f].pose[p].position, want->frames[f].pose[p].position) << "byte " << i;
                ASSERT_EQ(got->frames[f].pose[p].rotation, want->frames[f].pose[p].rotation) << "byte " << i;
            }
        }
    }
    // At most 11 bytes may be changed without a refusal. The fixed gzip header is 10 bytes long,
    // and its magic and method are not among the spare ones.
    EXPECT_GT(refused, static_cast<int>(good.size()) - 12) << "only the gzip header's spare fields hold no ride";
}

TEST(BestRideFile, ARideOverTheLimitsIsNotWritten) {
    BestRide ride = fixtureRide(2, 1);
    // The second frame is one part over the limit while the first is within it, so the limit has
    // to be checked beyond the first frame.
    ride.frames[1].pose.resize(bestride::kMaxParts + 1);
    TempDir dir;
    const std::string file = dir.file("rides/level12.replay");
    std::string error;
    EXPECT_FALSE(bestride::write(file, ride, error));
    EXPECT_NE(error.find("too many poses to keep"), std::string::npos) << error;
    // A refused ride leaves nothing behind, not even an empty file.
    EXPECT_FALSE(fs::exists(file));
}

TEST(Base64, MatchesTheStandardAndRefusesOtherText) {
    // The lengths cover the three endings: one byte left over gives "==", two give "=", and none
    // gives no padding. The last entry has a zero byte inside, hence its explicit length, and
    // brings out both "/" and "+".
    const std::pair<std::string, std::string> known[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {std::string("\xff\x00\xfe", 3), "/wD+"}};
    for (const auto& [bytes, text] : known) {
        EXPECT_EQ(bestride::toBase64(bytes), text);
        // Empty text decodes to an empty string, which is not the same as the failed result
        // expected below.
        EXPECT_EQ(bestride::fromBase64(text), bytes) << text;
    }
    // In order: a length that is not a multiple of four, padding in the middle, a lone digit whose
    // 6 bits cannot fill a byte, a newline, a space, and padding at the front.
    for (const char* bad : {"Zg=", "Zg==Zg==", "Z===", "Zm9v\n", "Zm 9", "=Zm9"})
        EXPECT_FALSE(bestride::fromBase64(bad)) << bad;
}

}  // namespace
}  // namespace vt::test
