#include "gameplay/RidePoses.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bestride {
namespace {

constexpr int kComponents = 7;  // px, py, pz, qx, qy, qz, qw
static_assert(kMaxParts <= 255, "part counts are kept in a byte while unpacking");
// Grid values stay well inside 32 bits, and a guess from two of them well inside 64.
constexpr std::int64_t kMaxGrid = std::int64_t{1} << 31;

std::int64_t toGrid(float v, double step) {
    // A non-finite value (a ride that blew up) has no place on the grid: it is kept as 0.
    if (!std::isfinite(v)) return 0;
    const double g = std::nearbyint(static_cast<double>(v) / step);
    return static_cast<std::int64_t>(std::clamp(g, -static_cast<double>(kMaxGrid), static_cast<double>(kMaxGrid)));
}

float component(const RidePose& p, int c) {
    switch (c) {
        case 0:
            return p.position.x;
        case 1:
            return p.position.y;
        case 2:
            return p.position.z;
        case 3:
            return p.rotation.x;
        case 4:
            return p.rotation.y;
        case 5:
            return p.rotation.z;
        default:
            return p.rotation.w;
    }
}

void setComponent(RidePose& p, int c, float v) {
    switch (c) {
        case 0:
            p.position.x = v;
            break;
        case 1:
            p.position.y = v;
            break;
        case 2:
            p.position.z = v;
            break;
        case 3:
            p.rotation.x = v;
            break;
        case 4:
            p.rotation.y = v;
            break;
        case 5:
            p.rotation.z = v;
            break;
        default:
            p.rotation.w = v;
            break;
    }
}

double stepOf(int c) { return c < 3 ? kPositionStep : kRotationStep; }

// The guess for a track's next grid value: on the line through the last two.
struct Guess {
    std::int64_t a = 0, b = 0;  // the last value and the one before
    int seen = 0;
    std::int64_t next() const { return seen == 0 ? 0 : seen == 1 ? a : 2 * a - b; }
    void push(std::int64_t v) {
        b = a;
        a = v;
        seen = std::min(seen + 1, 2);
    }
};

void putVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t unzigzag(std::uint64_t v) { return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1); }

class Reader {
public:
    explicit Reader(std::string_view b) : b_(b) {}
    bool varint(std::uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos_ >= b_.size()) return false;
            const auto byte = static_cast<unsigned char>(b_[pos_++]);
            v |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return true;
        }
        return false;  // more than ten bytes: no number of ours
    }
    bool atEnd() const { return pos_ == b_.size(); }

private:
    std::string_view b_;
    std::size_t pos_ = 0;
};

}  // namespace

// A track: one component of one part over the frames that have the part, as its differences
// from the guesses, kept per frame (zero where the part is missing).
using Track = std::vector<std::int64_t>;

std::string packPoses(const std::vector<RideFrame>& frames, std::string& error) {
    std::size_t parts = 0, poses = 0;
    for (const RideFrame& f : frames) {
        parts = std::max(parts, f.pose.size());
        poses += f.pose.size();
    }
    if (frames.size() > kMaxFrames || parts > kMaxParts || parts * frames.size() > kMaxPoses) {
        error = "too many poses to keep (" + std::to_string(frames.size()) + " frames of up to " +
                std::to_string(parts) + " parts)";
        return {};
    }
    const std::size_t n = frames.size();
    std::string out;
    out.reserve(poses * kComponents + n + 8);
    putVarint(out, n);
    for (const RideFrame& f : frames) putVarint(out, f.pose.size());
    // One track at a time, each component of all parts in turn: similar numbers stay together for
    // the compressor. Parts fixed to the same body move alike, so a track may be stored as its
    // difference from the same component of an earlier part (present wherever this one is: parts
    // count from the first), the one that leaves the smallest differences on every fourth frame.
    std::vector<Track> tracks(parts);
    for (int c = 0; c < kComponents; ++c) {
        // This component's grid values of every part, in one pass over the frames (each frame's
        // poses are an allocation of their own: part by part, the pass would hop between them).
        const double step = stepOf(c);
        for (Track& t : tracks) t.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const std::vector<RidePose>& pose = frames[i].pose;
            for (std::size_t p = 0; p < pose.size(); ++p) tracks[p][i] = toGrid(component(pose[p], c), step);
        }
        for (std::size_t p = 0; p < parts; ++p) {
            Track& t = tracks[p];
            Guess g;
            for (std::size_t i = 0; i < n; ++i) {
                if (p >= frames[i].pose.size()) continue;
                const std::int64_t v = t[i];
                t[i] = v - g.next();
                g.push(v);
            }
            // A candidate's sum stops once it reaches the best so far: it could only lose (the
            // first of equal ones is kept), and most parts are beaten early.
            auto cost = [&](const Track* ref, std::uint64_t bound) {
                std::uint64_t sum = 0;
                for (std::size_t i = 2; i < n && sum < bound; i += 4)
                    sum += static_cast<std::uint64_t>(std::abs(t[i] - (ref ? (*ref)[i] : 0)));
                return sum;
            };
            std::size_t ref = 0;  // how many parts back; 0 for none
            std::uint64_t best = cost(nullptr, UINT64_MAX);
            for (std::size_t q = 0; q < p && best > 0; ++q)
                if (const std::uint64_t k = cost(&tracks[q], best); k < best) {
                    best = k;
                    ref = p - q;
                }
            putVarint(out, ref);
            const Track* r = ref ? &tracks[p - ref] : nullptr;
            for (std::size_t i = 0; i < n; ++i)
                if (p < frames[i].pose.size()) putVarint(out, zigzag(t[i] - (r ? (*r)[i] : 0)));
        }
    }
    return out;
}

std::optional<std::string> unpackPoses(std::string_view bytes, std::vector<RideFrame>& frames) {
    Reader in(bytes);
    std::uint64_t count = 0;
    if (!in.varint(count)) return std::string("cut short before the frame count");
    if (count != frames.size())
        return "holds " + std::to_string(count) + " frames, the replay " + std::to_string(frames.size());
    if (count > kMaxFrames) return "more than " + std::to_string(kMaxFrames) + " frames";
    std::size_t parts = 0, poses = 0;
    std::vector<std::uint8_t> counts;
    counts.reserve(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::uint64_t n = 0;
        if (!in.varint(n)) return std::string("cut short in the part counts");
        if (n > kMaxParts)
            return "a frame of " + std::to_string(n) + " parts (at most " + std::to_string(kMaxParts) + ")";
        poses += n;
        parts = std::max<std::size_t>(parts, n);
        if (parts * frames.size() > kMaxPoses)
            return "a frame of " + std::to_string(parts) + " parts in " + std::to_string(frames.size()) +
                   " frames (at most " + std::to_string(kMaxPoses) + " poses)";
        counts.push_back(static_cast<std::uint8_t>(n));
    }
    const std::size_t n = frames.size();
    // Every packed number takes a byte at least: a file too short for its counts stops here,
    // before the tracks are allocated.
    if (bytes.size() < poses * kComponents) return "cut short: " + std::to_string(poses) + " poses in fewer bytes";
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i].pose.assign(counts[i], RidePose{});
    std::vector<Track> diffs(parts);  // one component's at a time
    // The component's values part by part, then into the frames in one pass over them (each
    // frame's poses are an allocation of their own: part by part, the writes would hop).
    std::vector<std::vector<float>> values(parts, std::vector<float>(n));
    for (int c = 0; c < kComponents; ++c) {
        const double step = stepOf(c);
        for (std::size_t p = 0; p < parts; ++p) {
            std::uint64_t ref = 0;
            if (!in.varint(ref)) return "cut short in part " + std::to_string(p + 1);
            if (ref > p) return "part " + std::to_string(p + 1) + ": follows a part before the first";
            Track& t = diffs[p];
            t.assign(n, 0);
            const Track* r = ref ? &diffs[p - ref] : nullptr;
            Guess g;
            std::vector<float>& out = values[p];
            for (std::size_t i = 0; i < n; ++i) {
                if (p >= counts[i]) continue;
                std::uint64_t z = 0;
                if (!in.varint(z)) return "cut short in part " + std::to_string(p + 1);
                // Unsigned sums: a damaged number wraps instead of overflowing, then fails the range.
                const auto d = static_cast<std::int64_t>(static_cast<std::uint64_t>(unzigzag(z)) +
                                                         static_cast<std::uint64_t>(r ? (*r)[i] : 0));
                const auto v =
                    static_cast<std::int64_t>(static_cast<std::uint64_t>(g.next()) + static_cast<std::uint64_t>(d));
                if (v > kMaxGrid || v < -kMaxGrid || d > 4 * kMaxGrid || d < -4 * kMaxGrid)
                    return "part " + std::to_string(p + 1) + ": a value off the grid";
                t[i] = d;
                g.push(v);
                out[i] = static_cast<float>(static_cast<double>(v) * step);
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            std::vector<RidePose>& pose = frames[i].pose;
            for (std::size_t p = 0; p < pose.size(); ++p) setComponent(pose[p], c, values[p][i]);
        }
    }
    if (!in.atEnd()) return std::string("bytes left over after the last pose");
    return {};
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string toBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16 |
                                static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest) {
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> fromBase64(std::string_view text) {
    if (text.size() % 4) return std::nullopt;
    signed char value[256];
    std::fill(std::begin(value), std::end(value), static_cast<signed char>(-1));
    for (int k = 0; k < 64; ++k) value[static_cast<unsigned char>(kAlphabet[k])] = static_cast<signed char>(k);
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const int d = k >= 4 - pad ? 0 : value[static_cast<unsigned char>(text[i + k])];
            if (d < 0) return std::nullopt;
            v = v << 6 | static_cast<std::uint32_t>(d);
        }
        out.push_back(static_cast<char>(v >> 16));
        if (pad < 2) out.push_back(static_cast<char>(v >> 8 & 0xff));
        if (pad < 1) out.push_back(static_cast<char>(v & 0xff));
    }
    return out;
}

}  // namespace bestride
