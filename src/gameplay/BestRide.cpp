#include "gameplay/BestRide.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/store/DurableFile.h"

namespace bestride {
namespace {

using Json = nlohmann::json;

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

std::optional<std::string> readHeader(const Json& j, BestRide& r) {
    if (!j.is_object() || j.value("replay", "") != "vantrel") return std::string("not a replay file");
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

std::optional<std::string> readFrame(const Json& j, RideFrame& f) {
    if (!j.is_object() || !j.contains("dt") || !j["dt"].is_number()) return std::string("dt: expected the frame time");
    f.dt = j["dt"].get<float>();
    if (!(f.dt >= 0) || f.dt > 10) return std::string("dt: out of range 0..10 s");
    if (j.contains("input"))
        if (auto e = vt::InputFrame::fromJson(j["input"], f.input)) return "input: " + *e;
    if (j.contains("pose")) return readPose(j["pose"], f.pose);
    return {};
}

// Nine significant digits, from double arithmetic: the digits are within 5.0000011e-9 of the
// value (relative), while half the step to the next float is at least 2.9e-8, so the reader (a
// double, then a float) brings back the same float. About a quarter of the work of the shortest
// digits.
// Returns false outside 1e-4..1e7 (and for zero), where the exact forms below take over.
bool appendNineDigits(std::string& text, float v) {
    static constexpr double kTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};
    const double a = std::fabs(static_cast<double>(v));
    if (!(a >= 1e-4 && a < 1e7)) return false;
    // e: the decimal exponent, so that a * 10^(8 - e) has nine digits before the point. A first
    // guess from the magnitude, then corrected by the digits themselves.
    int e = -4;
    while (e < 6 && a * 1e4 >= kTen[e + 5]) ++e;
    auto digitsAt = [&](int ee) { return static_cast<std::uint64_t>(std::llround(a * kTen[8 - ee])); };
    std::uint64_t n = digitsAt(e);
    if (n >= 1000000000u)
        n = digitsAt(++e);
    else if (n < 100000000u)
        n = digitsAt(--e);
    char digits[9];
    for (int i = 8; i >= 0; --i, n /= 10) digits[i] = static_cast<char>('0' + n % 10);
    int last = 8;  // the last significant digit
    while (last > 0 && digits[last] == '0') --last;
    char out[24];
    char* o = out;
    if (v < 0) *o++ = '-';
    if (e >= 0) {
        for (int i = 0; i <= e; ++i) *o++ = digits[i];
        if (last > e) {
            *o++ = '.';
            for (int i = e + 1; i <= last; ++i) *o++ = digits[i];
        }
    } else {
        *o++ = '0';
        *o++ = '.';
        for (int i = -1; i > e; --i) *o++ = '0';
        for (int i = 0; i <= last; ++i) *o++ = digits[i];
    }
    text.append(out, o);
    return true;
}

// Any float the reader brings back bit for bit, or null when it is not finite (which the reader
// refuses, as before). Outside the nine-digit range: the shortest digits, checked over every
// float with this library; only +-7.038531e-26 come back one step off through a double, so those
// two are written in the double's digits.
void appendNumber(std::string& text, float v) {
    if (!std::isfinite(v)) {
        text += "null";
        return;
    }
    if (v == 0) {
        text += std::signbit(v) ? "-0" : "0";  // most rotation components in the riding plane
        return;
    }
    if (appendNineDigits(text, v)) return;
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char b[32];
    auto r = (bits & 0x7fffffffu) == 0x15ae43fdu ? std::to_chars(b, b + sizeof b, static_cast<double>(v))
                                                 : std::to_chars(b, b + sizeof b, v);
    text.append(b, r.ptr);
}

}  // namespace

std::string path(const std::string& dataDir, int level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.replay", level);
    return dataDir + "/rides/" + name;
}

// A best ride holds every drawn part's pose of every frame: about 6.5 MB for a 40 s ride, so a
// 3-minute ride needs far more than the settings' 4 MB.
constexpr std::size_t kMaxBestRideBytes = 64u << 20;

std::optional<BestRide> read(const std::string& file, std::string& error) {
    error.clear();
    std::string text;
    std::string readError;
    switch (vt::durable::readFile(file, text, &readError, kMaxBestRideBytes)) {
        case vt::durable::Read::Missing:
            return std::nullopt;
        case vt::durable::Read::Failed:
            error = "best ride '" + file + "': " + readError;
            return std::nullopt;
        case vt::durable::Read::Ok:
            break;
    }
    BestRide r;
    std::istringstream in(text);
    std::string line;
    long long lineNo = 0;
    bool haveHeader = false;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Json j = Json::parse(line, nullptr, false);
        std::optional<std::string> err;
        if (j.is_discarded()) {
            err = "not valid JSON";
        } else if (!haveHeader) {
            err = readHeader(j, r);
            haveHeader = true;
        } else {
            RideFrame f;
            err = readFrame(j, f);
            if (!err) r.frames.push_back(std::move(f));
        }
        if (err) {
            error = "best ride '" + file + "': line " + std::to_string(lineNo) + ": " + *err;
            return std::nullopt;
        }
    }
    if (!haveHeader || r.frames.empty()) {
        error = "best ride '" + file + "': no frames";
        return std::nullopt;
    }
    return r;
}

bool write(const std::string& file, const BestRide& ride, std::string& error) {
    std::string dir = vt::durable::directoryOf(file);
    if (!dir.empty()) ::mkdir(dir.c_str(), 0755);
    std::string text;
    std::size_t parts = 0;
    for (const RideFrame& f : ride.frames) parts += f.pose.size();
    text.reserve(ride.frames.size() * 64 + parts * 90);
    Json h = {{"replay", "vantrel"}, {"version", 1},      {"scene", "scene2"}, {"seed", ride.seed},
              {"level", ride.level}, {"bike", ride.bike}, {"time", ride.time}, {"splits", ride.splits}};
    text += h.dump() + "\n";
    // The poses are most of the file: written directly (a JSON tree per frame cost a visible hitch
    // at the finish). The same line as before, keys in order, floats in the shortest form that
    // reads back to the same float.
    for (const RideFrame& f : ride.frames) {
        text += "{\"dt\":";
        text += Json(f.dt).dump();
        text += ",\"input\":";
        text += f.input.toJson().dump();
        text += ",\"pose\":[";
        for (std::size_t i = 0; i < f.pose.size(); ++i) {
            const RidePose& p = f.pose[i];
            if (i) text += ',';
            const float v[7] = {p.position.x, p.position.y, p.position.z, p.rotation.x,
                                p.rotation.y, p.rotation.z, p.rotation.w};
            for (int k = 0; k < 7; ++k) {
                text += k ? ',' : '[';
                appendNumber(text, v[k]);
            }
            text += ']';
        }
        text += "]}\n";
    }
    std::string err;
    if (!vt::durable::replaceFile(file, text, "", &err)) {
        error = "best ride '" + file + "': " + err;
        return false;
    }
    return true;
}

}  // namespace bestride
