#include "gameplay/BestRide.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "gameplay/RidePoses.h"
#include "platform/core/FileRead.h"
#include "platform/core/Gzip.h"
#include "platform/store/DurableFile.h"

namespace bestride {
namespace {

using Json = nlohmann::json;

constexpr int kPosesFormat = 1;

// A file of the first kind holds every drawn part's pose of every frame as text: about 6.5 MB for
// a 40 s ride, so a 3-minute one needs far more than the settings' 4 MB. The compact kind is some
// fifty times smaller; the same limit bounds what it may unpack to.
constexpr std::size_t kMaxBestRideBytes = 64u << 20;

// The packed poses as the header names them.
struct PoseBlock {
    std::size_t frames = 0;
    std::size_t bytes = 0;
    std::uint32_t crc = 0;
    std::string_view data;  // base64, inside the parsed header
};

std::optional<std::string> readPose(const Json& j, std::vector<RidePose>& out) {
    if (!j.is_array()) return std::string("pose: expected a list of parts");
    for (const Json& p : j) {
        if (!p.is_array() || p.size() != 7) return std::string("pose: expected [px, py, pz, qx, qy, qz, qw] per part");
        for (const Json& v : p)
            if (!v.is_number()) return std::string("pose: expected numbers");
        out.push_back({{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()},
                       {p[3].get<float>(), p[4].get<float>(), p[5].get<float>(), p[6].get<float>()}});
    }
    return {};
}

bool whole(const Json& j, std::uint64_t max, std::uint64_t& out) {
    if (!j.is_number_unsigned() || j.get<std::uint64_t>() > max) return false;
    out = j.get<std::uint64_t>();
    return true;
}

std::optional<std::string> readPoseBlock(const Json& j, PoseBlock& b) {
    if (!j.is_object()) return std::string("poses: expected an object");
    std::uint64_t v = 0;
    if (!j.contains("format") || !whole(j["format"], 1000, v) || v != kPosesFormat)
        return "poses: unsupported format (this build reads format " + std::to_string(kPosesFormat) + ")";
    if (!j.contains("frames") || !whole(j["frames"], kMaxFrames, v))
        return std::string("poses: frames: expected a count");
    b.frames = v;
    if (!j.contains("bytes") || !whole(j["bytes"], kMaxBestRideBytes, v))
        return "poses: bytes: expected a length up to " + std::to_string(kMaxBestRideBytes >> 20) + " MB";
    b.bytes = v;
    if (!j.contains("crc32") || !whole(j["crc32"], 0xffffffffu, v))
        return std::string("poses: crc32: expected a checksum");
    b.crc = static_cast<std::uint32_t>(v);
    if (!j.contains("data") || !j["data"].is_string()) return std::string("poses: data: expected the packed poses");
    b.data = j["data"].get_ref<const std::string&>();
    return {};
}

std::optional<std::string> readHeader(const Json& j, BestRide& r) {
    // value() would throw on a tag of another type: a damaged file must never end the game.
    if (!j.is_object() || !j.contains("replay") || j["replay"] != "vantrel") return std::string("not a replay file");
    if (!j.contains("level") || !j["level"].is_number_integer() || j["level"].get<int>() < 1)
        return std::string("header: level: expected a level number");
    if (!j.contains("bike") || !j["bike"].is_number_integer()) return std::string("header: bike: expected an int");
    if (!j.contains("time") || !j["time"].is_number() || !(j["time"].get<double>() > 0))
        return std::string("header: time: expected the finish time in seconds");
    r.level = j["level"].get<int>();
    r.bike = j["bike"].get<int>();
    r.time = j["time"].get<double>();
    if (j.contains("seed") && j["seed"].is_number_unsigned()) r.seed = j["seed"].get<unsigned long long>();
    if (j.contains("splits")) {
        if (!j["splits"].is_array()) return std::string("header: splits: expected a list of seconds");
        for (const Json& s : j["splits"]) {
            if (!s.is_number()) return std::string("header: splits: expected a list of seconds");
            r.splits.push_back(s.get<double>());
        }
    }
    return {};
}

std::optional<std::string> readFrame(const Json& j, RideFrame& f, bool packedPoses) {
    if (!j.is_object() || !j.contains("dt") || !j["dt"].is_number()) return std::string("dt: expected the frame time");
    f.dt = j["dt"].get<float>();
    if (!(f.dt >= 0) || f.dt > 10) return std::string("dt: out of range 0..10 s");
    if (j.contains("input"))
        if (auto e = vt::InputFrame::fromJson(j["input"], f.input)) return "input: " + *e;
    if (j.contains("pose")) {
        if (packedPoses) return std::string("pose: a frame line's pose in a file with packed poses");
        return readPose(j["pose"], f.pose);
    }
    return {};
}

std::optional<std::string> unpack(const PoseBlock& b, std::vector<RideFrame>& frames) {
    if (b.frames != frames.size())
        return "poses: for " + std::to_string(b.frames) + " frames, the file has " + std::to_string(frames.size());
    auto packed = fromBase64(b.data);
    if (!packed) return std::string("poses: data: not base64");
    std::string why;
    auto bytes = vt::gzip::decompress(*packed, b.bytes, why);
    if (!bytes) return "poses: data: " + why;
    if (bytes->size() != b.bytes)
        return "poses: " + std::to_string(bytes->size()) + " bytes, the header says " + std::to_string(b.bytes);
    if (vt::gzip::crc32(*bytes) != b.crc) return std::string("poses: checksum does not match");
    if (auto e = unpackPoses(*bytes, frames)) return "poses: " + *e;
    return {};
}

}  // namespace

std::string path(const std::string& dataDir, int level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.replay", level);
    return dataDir + "/rides/" + name;
}

std::optional<BestRide> read(const std::string& file, std::string& error) {
    error.clear();
    std::string bytes;
    std::string readError;
    switch (vt::durable::readFile(file, bytes, &readError, kMaxBestRideBytes)) {
        case vt::durable::Read::Missing:
            return std::nullopt;
        case vt::durable::Read::Failed:
            error = "best ride '" + file + "': " + readError;
            return std::nullopt;
        case vt::durable::Read::Ok:
            break;
    }
    return parse(bytes, file, error);
}

std::optional<BestRide> parse(std::string_view bytes, const std::string& name, std::string& error) {
    error.clear();
    const std::string where = "best ride '" + name + "': ";
    std::string unpacked;
    if (vt::gzip::looksCompressed(bytes)) {
        std::string why;
        auto text = vt::gzip::decompress(bytes, kMaxBestRideBytes, why);
        if (!text) {
            error = where + why;
            return std::nullopt;
        }
        unpacked = std::move(*text);
        bytes = unpacked;
    }
    BestRide r;
    std::optional<Json> header;
    PoseBlock block;
    bool packed = false;
    long long lineNo = 0;
    std::size_t pos = 0;
    std::string_view lastFrameLine;  // the text of the frame read last
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        // Held input repeats a frame line: the same text reads as the same frame.
        if (!r.frames.empty() && line == lastFrameLine && r.frames.size() < kMaxFrames) {
            r.frames.push_back(r.frames.back());
            continue;
        }
        std::string why;
        auto j = vt::parseJsonText(line, why);
        std::optional<std::string> err;
        if (!j) {
            err = why;
        } else if (!header) {
            header = std::move(*j);
            err = readHeader(*header, r);
            if (!err && header->contains("poses")) {
                packed = true;
                err = readPoseBlock((*header)["poses"], block);
            }
        } else if (r.frames.size() >= kMaxFrames) {
            err = "more than " + std::to_string(kMaxFrames) + " frames";
        } else {
            RideFrame f;
            err = readFrame(*j, f, packed);
            if (!err) {
                r.frames.push_back(std::move(f));
                lastFrameLine = line;
            }
        }
        if (err) {
            error = where + "line " + std::to_string(lineNo) + ": " + *err;
            return std::nullopt;
        }
    }
    if (!header || r.frames.empty()) {
        error = where + "no frames";
        return std::nullopt;
    }
    // The text goes before the poses are unpacked (the block's data lives in the header's tree).
    std::string().swap(unpacked);
    if (packed)
        if (auto e = unpack(block, r.frames)) {
            error = where + *e;
            return std::nullopt;
        }
    return r;
}

namespace {

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Two frames whose lines come out the same: compared bit for bit (0.0 and -0.0 write apart),
// and only without touches or pads, whose numbers are not compared here.
bool writesAlike(const RideFrame& a, const RideFrame& b) {
    const vt::InputFrame &x = a.input, &y = b.input;
    return sameBits(a.dt, b.dt) && x.held == y.held && x.down == y.down && x.up == y.up && x.touches.empty() &&
           y.touches.empty() && x.pads.empty() && y.pads.empty() && sameBits(x.acceleration, y.acceleration) &&
           sameBits(x.screenSize, y.screenSize) && x.orientation == y.orientation;
}

}  // namespace

std::string encode(const BestRide& ride, std::string& error) {
    // Each stage's buffer goes as soon as the next is made: the write runs beside the ride's
    // own recording, and its peak is the process's.
    Json block;
    {
        std::string poses = packPoses(ride.frames, error);
        if (!error.empty()) return {};
        block = {{"format", kPosesFormat},
                 {"frames", ride.frames.size()},
                 {"bytes", poses.size()},
                 {"crc32", vt::gzip::crc32(poses)}};
        // The fastest level: a third of the time of the default for some 8 % more bytes, and
        // the write at a finish is what a headless run waits for before it can end.
        std::string packed = vt::gzip::compress(poses, 1);
        std::string().swap(poses);
        block["data"] = toBase64(packed);
    }
    std::string text;
    {
        Json h = {{"replay", "vantrel"}, {"version", 1},          {"scene", "scene2"},
                  {"seed", ride.seed},   {"level", ride.level},   {"bike", ride.bike},
                  {"time", ride.time},   {"splits", ride.splits}, {"poses", std::move(block)}};
        text = h.dump() + "\n";
    }
    // Held input makes the same line for seconds on end: it is written out once and copied.
    std::string line;
    const RideFrame* last = nullptr;
    for (const RideFrame& f : ride.frames) {
        if (!last || !writesAlike(f, *last)) {
            Json j = {{"dt", f.dt}, {"input", f.input.toJson()}};
            line = j.dump();
            line += '\n';
            last = &f;
        }
        text += line;
    }
    // The frame lines repeat themselves and the packed poses are base64: both shrink well.
    return vt::gzip::compress(text, 6);
}

bool write(const std::string& file, const BestRide& ride, std::string& error) {
    std::string why;
    const std::string bytes = encode(ride, why);
    if (bytes.empty()) {
        error = "best ride '" + file + "': " + (why.empty() ? "cannot be compressed" : why);
        return false;
    }
    std::string dir = vt::durable::directoryOf(file);
    if (!dir.empty()) ::mkdir(dir.c_str(), 0755);
    std::string err;
    if (!vt::durable::replaceFile(file, bytes, "", &err)) {
        error = "best ride '" + file + "': " + err;
        return false;
    }
    return true;
}

}  // namespace bestride
