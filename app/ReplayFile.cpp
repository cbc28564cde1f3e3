/*
 * Reads and writes recordings as JSON lines, one header and then one object per frame. Reading
 * takes the whole file into memory, unpacks it if needed and walks it line by line. The first line
 * with content must be the header, and the first bad line ends the parse, with an error or, for a
 * broken last line, a warning. Writing collects lines in a buffer and passes them on in batches. A
 * write failure is remembered until the next open(), so it shows in later add() calls and in
 * close().
 */
#include "ReplayFile.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "platform/core/FileRead.h"
#include "platform/core/Gzip.h"
#include "platform/core/JsonNumbers.h"

namespace app {
namespace {

using Json = nlohmann::json;

constexpr int kVersion = 1;

// Returns the error text, or nothing when the header is good. Optional fields that are absent keep
// the defaults in `h`; `version` and `scene` must be there.
std::optional<std::string> readHeader(const Json& j, ReplayHeader& h) {
    auto tag = j.is_object() ? j.find("replay") : j.end();
    if (!j.is_object() || tag == j.end() || *tag != "vantrel") return "not a replay file (no replay header)";
    if (!j.contains("version") || !j["version"].is_number_integer() || j["version"].get<int>() != kVersion)
        return "unsupported replay version (this build reads version " + std::to_string(kVersion) + ")";
    if (!j.contains("scene") || !j["scene"].is_string() || j["scene"].get<std::string>().empty())
        return std::string("header: scene: expected a scene name");
    h.scene = j["scene"].get<std::string>();
    if (j.contains("seed")) {
        // The JSON library marks a parsed integer as unsigned when it has no minus sign, so -1 and
        // 1.5 both fail here.
        if (!j["seed"].is_number_unsigned()) return std::string("header: seed: expected a whole number, 0 or more");
        h.seed = j["seed"].get<unsigned long long>();
    }
    // The values the command line takes, or -1 for none.
    if (j.contains("level") && (!vt::jsonToInt(j["level"], -1, INT_MAX, h.level) || h.level == 0))
        return "header: level: expected a level number, 1 or more (or -1 for none), got " + vt::jsonSnippet(j["level"]);
    if (j.contains("bike") && !vt::jsonToInt(j["bike"], -1, kReplayMaxBike, h.bike))
        return "header: bike: expected a bike index from 0 to " + std::to_string(kReplayMaxBike) +
               " (or -1 for none), got " + vt::jsonSnippet(j["bike"]);
    if (j.contains("ads")) {
        if (!j["ads"].is_string()) return std::string("header: ads: expected an --ads list");
        h.ads = j["ads"].get<std::string>();
    }
    if (j.contains("practice")) {
        if (!j["practice"].is_boolean()) return std::string("header: practice: expected true or false");
        h.practice = j["practice"].get<bool>();
    }
    return {};
}

std::optional<std::string> readFrame(const Json& j, ReplayFrame& f) {
    if (!j.is_object()) return std::string("expected an object");
    if (j.contains("replay")) return std::string("a second replay header (two recordings joined into one file?)");
    float dt = 0;
    if (!j.contains("dt") || !vt::jsonToFloat(j["dt"], dt))
        return std::string("dt: expected the frame time in seconds");
    // Written as a negation so that NaN, which fails every comparison, is refused as well.
    if (!(dt >= 0) || dt > 10) return std::string("dt: out of range 0..10 s");
    f.dt = dt;
    if (j.contains("input"))
        if (auto e = vt::InputFrame::fromJson(j["input"], f.input)) return "input: " + *e;
    return {};
}

}  // namespace

std::optional<Replay> readReplay(const std::string& path, std::string& error) {
    std::string text, why;
    switch (vt::readRegularFile(path, vt::kMaxRecordingFileBytes, text, why)) {
        case vt::FileReadStatus::Missing:
            error = "replay '" + path + "': cannot be read (no such file)";
            return std::nullopt;
        case vt::FileReadStatus::Failed:
            error = "replay '" + path + "': " + why;
            return std::nullopt;
        case vt::FileReadStatus::Ok:
            break;
    }
    return parseReplay(text, path, error);
}

std::optional<Replay> parseReplay(std::string_view text, const std::string& path, std::string& error) {
    std::string why;
    // A kept best ride is a gzip-compressed replay: the same lines once unpacked.
    std::string unpacked;
    if (vt::gzip::looksCompressed(text)) {
        auto t = vt::gzip::decompress(text, vt::kMaxRecordingFileBytes, why);
        if (!t) {
            error = "replay '" + path + "': compressed data " + why;
            return std::nullopt;
        }
        unpacked = std::move(*t);
        // `text` now views `unpacked`, which therefore has to outlive the loop and the line views
        // taken from it.
        text = unpacked;
    }
    Replay r;
    long long lineNo = 0;
    bool haveHeader = false;
    std::size_t pos = 0;
    // Where the last line with anything on it ends (once, not per line: the reader stays linear).
    const std::size_t lastContent = text.find_last_not_of(" \t\r\n");
    std::string_view lastFrameLine;  // the text of the frame read last
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // True for the last line with content, even when blank lines follow it. In "h\nf\n\n"
        // lastContent is 2: the first line ends at 1 and isn't last, the second ends at 3 and is.
        const bool lastLine =
            end == std::string_view::npos || lastContent == std::string_view::npos || end > lastContent;
        std::string_view line = text.substr(pos, (end == std::string_view::npos ? text.size() : end) - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNo;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        // Held input repeats a frame line for seconds on end: the same text reads as the same
        // frame, so it is parsed once.
        if (!r.frames.empty() && line == lastFrameLine && static_cast<long long>(r.frames.size()) < kReplayMaxFrames) {
            // At the frame limit a repeat isn't taken here but parsed below like a new line, so
            // the error about too many frames is raised in one place.
            r.frames.push_back(r.frames.back());
            continue;
        }
        std::optional<std::string> err;
        auto j = vt::parseJsonText(line, why);
        if (!j) {
            err = why;
        } else if (!haveHeader) {
            err = readHeader(*j, r.header);
            haveHeader = true;
        } else {
            ReplayFrame f;
            err = readFrame(*j, f);
            if (!err && static_cast<long long>(r.frames.size()) >= kReplayMaxFrames)
                err = "more than " + std::to_string(kReplayMaxFrames) +
                      " frames (the longest recording this build plays)";
            if (!err) {
                r.frames.push_back(std::move(f));
                lastFrameLine = line;
            }
        }
        if (err) {
            std::string where = "replay '" + path + "': line " + std::to_string(lineNo) + ": ";
            // A recording cut short by a kill or a crash: keep what came before the broken end.
            if (lastLine && lineNo > 1 && !j && why.rfind("not valid JSON", 0) == 0) {
                r.warning =
                    where + "cut short, playing the " + std::to_string(r.frames.size()) + " complete frames before it";
                break;
            }
            error = where + *err;
            return std::nullopt;
        }
    }
    if (!haveHeader) {
        error = "replay '" + path + "': empty file (no replay header)";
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
    // Unbuffered: each write below hands the system whole lines only.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    path_ = path;
    frames_ = 0;
    failed_ = false;
    Json h = {{"replay", "vantrel"}, {"version", kVersion},   {"scene", header.scene},
              {"seed", header.seed}, {"level", header.level}, {"bike", header.bike}};
    if (!header.ads.empty()) h["ads"] = header.ads;
    if (header.practice) h["practice"] = true;
    pending_ = h.dump() + "\n";
    // Written straight away, so a run that ends early still leaves its header. A failure is kept
    // in failed_ and shows at the next add() or close().
    writeOut();
    return true;
}

bool ReplayWriter::writeOut() {
    if (!file_ || pending_.empty()) return !failed_;
    // After one failed write nothing more is written, so a damaged line stays the last in the
    // file, the one place where the reader accepts it. The buffer is cleared all the same, which
    // keeps it from growing.
    if (!failed_ && std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size()) failed_ = true;
    pending_.clear();
    return !failed_;
}

bool ReplayWriter::add(float dt, const vt::InputFrame& input) {
    if (!file_) return false;
    if (frames_ >= kReplayMaxFrames) return !(failed_ = true);  // a reader would refuse the rest
    Json j = {{"dt", dt}, {"input", input.toJson()}};
    pending_ += j.dump();
    pending_ += '\n';
    // A ride cut short (a crash of the game, a killed window) keeps what was recorded so far.
    if (++frames_ % 60 == 0 || pending_.size() > 65536) writeOut();
    // Lines go out every 60 frames or past 65536 bytes, so a full disk may show here some frames
    // after the line that didn't fit was added.
    return !failed_;
}

bool ReplayWriter::close(std::string& error) {
    if (!file_) return true;
    writeOut();
    bool ok = !failed_;
    // fclose stands first so that it runs even when a write has failed; otherwise the file would
    // stay open.
    ok = std::fclose(file_) == 0 && ok;
    // A null file_ makes a further close() return true at once, so the destructor can follow an
    // explicit close.
    file_ = nullptr;
    if (!ok) error = "the replay file '" + path_ + "' could not be written completely (disk full?)";
    return ok;
}

}  // namespace app
