#include "ReplayFile.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace app {
namespace {

using Json = nlohmann::json;

constexpr int kVersion = 1;

std::optional<std::string> readHeader(const Json& j, ReplayHeader& h) {
    if (!j.is_object() || j.value("replay", "") != "vantrel") return "not a replay file (no replay header)";
    if (!j.contains("version") || !j["version"].is_number_integer() || j["version"].get<int>() != kVersion)
        return "unsupported replay version (this build reads version " + std::to_string(kVersion) + ")";
    if (!j.contains("scene") || !j["scene"].is_string() || j["scene"].get<std::string>().empty())
        return std::string("header: scene: expected a scene name");
    h.scene = j["scene"].get<std::string>();
    if (j.contains("seed")) {
        if (!j["seed"].is_number_unsigned()) return std::string("header: seed: expected a whole number, 0 or more");
        h.seed = j["seed"].get<unsigned long long>();
    }
    for (auto [key, slot] : {std::pair{"level", &h.level}, std::pair{"bike", &h.bike}}) {
        if (!j.contains(key)) continue;
        if (!j[key].is_number_integer()) return std::string("header: ") + key + ": expected an int";
        *slot = j[key].get<int>();
    }
    if (j.contains("ads")) {
        if (!j["ads"].is_string()) return std::string("header: ads: expected an --ads SPEC");
        h.ads = j["ads"].get<std::string>();
    }
    return {};
}

std::optional<std::string> readFrame(const Json& j, ReplayFrame& f) {
    if (!j.is_object()) return std::string("expected an object");
    if (!j.contains("dt") || !j["dt"].is_number()) return std::string("dt: expected the frame time in seconds");
    float dt = j["dt"].get<float>();
    if (!(dt >= 0) || dt > 10) return std::string("dt: out of range 0..10 s");
    f.dt = dt;
    if (j.contains("input"))
        if (auto e = vt::InputFrame::fromJson(j["input"], f.input)) return "input: " + *e;
    return {};
}

}  // namespace

std::optional<Replay> readReplay(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "replay '" + path + "': cannot be read";
        return std::nullopt;
    }
    Replay r;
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
            err = readHeader(j, r.header);
            haveHeader = true;
        } else {
            ReplayFrame f;
            err = readFrame(j, f);
            if (!err) r.frames.push_back(std::move(f));
        }
        if (err) {
            error = "replay '" + path + "': line " + std::to_string(lineNo) + ": " + *err;
            return std::nullopt;
        }
    }
    if (!haveHeader) {
        error = "replay '" + path + "': empty file";
        return std::nullopt;
    }
    return r;
}

ReplayWriter::~ReplayWriter() {
    std::string ignored;
    close(ignored);
}

bool ReplayWriter::open(const std::string& path, const ReplayHeader& header, std::string& error) {
    std::string ignored;
    close(ignored);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write the replay file '" + path + "'";
        return false;
    }
    path_ = path;
    frames_ = 0;
    failed_ = false;
    Json h = {{"replay", "vantrel"}, {"version", kVersion},   {"scene", header.scene},
              {"seed", header.seed}, {"level", header.level}, {"bike", header.bike}};
    if (!header.ads.empty()) h["ads"] = header.ads;
    std::string text = h.dump() + "\n";
    if (std::fputs(text.c_str(), file_) < 0) failed_ = true;
    return true;
}

bool ReplayWriter::add(float dt, const vt::InputFrame& input) {
    if (!file_) return false;
    Json j = {{"dt", dt}, {"input", input.toJson()}};
    std::string text = j.dump() + "\n";
    if (std::fputs(text.c_str(), file_) < 0) failed_ = true;
    // A ride cut short (a crash of the game, a killed window) keeps what was recorded so far.
    if (++frames_ % 60 == 0 && std::fflush(file_) != 0) failed_ = true;
    return !failed_;
}

bool ReplayWriter::close(std::string& error) {
    if (!file_) return true;
    bool ok = !failed_ && std::fflush(file_) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) error = "the replay file '" + path_ + "' could not be written completely";
    return ok;
}

}  // namespace app
