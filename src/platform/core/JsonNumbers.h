#pragma once
// Numbers read from JSON without silent wrapping or infinities: a value outside the target's
// range is refused, never cut down to its low bits or turned into infinity.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace vt {

// A JSON number as a finite float; false for anything else (also 1e39, which a float cannot hold).
inline bool jsonToFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

// A JSON whole number within [lo, hi]; false for anything else.
template <class T>
bool jsonToInt(const nlohmann::json& j, long long lo, long long hi, T& out) {
    if (j.is_number_unsigned()) {
        std::uint64_t u = j.get<std::uint64_t>();
        if (hi < 0 || u > static_cast<std::uint64_t>(hi) || static_cast<long long>(u) < lo) return false;
        out = static_cast<T>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    std::int64_t v = j.get<std::int64_t>();
    if (v < lo || v > hi) return false;
    out = static_cast<T>(v);
    return true;
}

}  // namespace vt
