/*
 * Overlays a JSON settings object on a set of particle parameters, one key at a time. Small
 * helpers check the JSON type and write straight into the field, after which the key's own range
 * test runs. The first unknown key or bad value ends the pass with an error text. Earlier keys
 * stay applied by then, and possibly the bad number too, so a caller that needs all or nothing
 * must apply to a copy, as ParticleSystem::resolveParams does.
 */
#include "platform/render/ParticleParams.h"

#include <climits>

#include "platform/core/JsonNumbers.h"
#include "platform/render/JsonColor.h"

namespace vt {

namespace {
bool vec(const Json& j, float* out, int n) {
    // The length must match exactly, so [1, 2] is refused for a three-part vector. Elements are
    // written as they pass, and out must have room for n floats in a row.
    if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) return false;
        out[i] = j[static_cast<size_t>(i)].get<float>();
    }
    return true;
}
// A range may also be one number (min = max).
bool range(const Json& j, Vec2& v) {
    if (j.is_number()) {
        v = {j.get<float>(), j.get<float>()};
        return true;
    }
    return vec(j, &v.x, 2);
}
}  // namespace

bool ParticleParams::apply(const Json& j, std::string& error) {
    // Absent settings count as success and change nothing.
    if (j.is_null()) return true;
    if (!j.is_object()) {
        error = "settings: expected an object";
        return false;
    }
    for (auto& item : j.items()) {
        // Named, not structured bindings: lambdas below capture them.
        const std::string& k = item.key();
        const Json& v = item.value();
        bool ok = true;
        auto num = [&](float& f) {
            if (!v.is_number()) return false;
            f = v.get<float>();
            return true;
        };
        auto flag = [&](bool& b) {
            if (!v.is_boolean()) return false;
            b = v.get<bool>();
            return true;
        };
        auto color = [&](Color& c) { return !readJsonColor(v, c); };
        // A zero duration must fail, because simulate() subtracts it in a loop that would
        // otherwise not end. A comma expression such as (shape = ..., true) assigns and still
        // yields true. Setting startColor also overwrites startColor2, so one key gives a single
        // colour unless startColor2 is visited later.
        if (k == "duration")
            ok = num(duration) && duration > 0;
        else if (k == "looping")
            ok = flag(looping);
        else if (k == "playOnAwake")
            ok = flag(playOnAwake);
        else if (k == "rate")
            ok = num(rate) && rate >= 0;
        else if (k == "burst")
            ok = jsonToInt(v, 0, INT_MAX, burst);
        else if (k == "burstSpread")
            ok = vec(v, &burstSpread.x, 3);
        else if (k == "lifetime")
            ok = range(v, lifetime) && lifetime.x > 0 && lifetime.y >= lifetime.x;
        else if (k == "speed")
            ok = range(v, speed);
        else if (k == "size")
            ok = range(v, size) && size.x >= 0;
        else if (k == "endSize")
            ok = num(endSize) && endSize >= 0;
        else if (k == "startColor")
            ok = color(startColor) && (startColor2 = startColor, true);
        else if (k == "startColor2")
            ok = color(startColor2);
        else if (k == "endColor")
            ok = color(endColor);
        else if (k == "additive")
            ok = flag(additive);
        else if (k == "lit")
            ok = flag(lit);
        else if (k == "gravity")
            ok = vec(v, &gravity.x, 3);
        else if (k == "drag")
            ok = num(drag) && drag >= 0;
        else if (k == "shape")
            ok = (v == "cone" || v == "sphere" || v == "point") && (shape = v.get<std::string>(), true);
        else if (k == "angle")
            ok = num(angle);
        else if (k == "radius")
            ok = num(radius) && radius >= 0;
        else if (k == "spin")
            ok = range(v, spin);
        else if (k == "stretch")
            ok = num(stretch) && stretch >= 0;
        else if (k == "maxParticles")
            ok = jsonToInt(v, 1, 100000, maxParticles);
        else if (k == "worldSpace")
            ok = flag(worldSpace);
        else if (k == "texture")
            ok = (v == "soft" || v == "disc" || v == "square") && (texture = v.get<std::string>(), true);
        else {
            error = "settings: unknown particle setting '" + k + "'";
            return false;
        }
        if (!ok) {
            // A rate of -5, for example, gives "settings.rate: bad value -5".
            error = "settings." + k + ": bad value " + v.dump();
            return false;
        }
    }
    return true;
}

}  // namespace vt
