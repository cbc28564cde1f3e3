/*
 * Turns a JSON description into an AnimationClip and computes what one of its tracks holds at a
 * given time. fromJson checks the description as it goes and stops at the first problem, filling
 * error and returning null, so a clip it returns has non-empty, time-ordered keys of matching
 * shape. sampleTrack relies on those checks and indexes the keys without testing them again.
 * Whether a track blends or switches is decided while loading, by trying toNumbers on each key.
 */
#include "platform/render/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/render/JsonColor.h"

namespace vt {

namespace {

// Numbers of a blendable value: a number, a list of 2-4 numbers or a colour.
bool toNumbers(const Json& v, std::vector<float>& out) {
    out.clear();
    if (v.is_number()) {
        out.push_back(v.get<float>());
        return true;
    }
    if (v.is_array() && v.size() >= 2 && v.size() <= 4) {
        for (const Json& x : v) {
            // Numbers read before the odd element stay in out. The caller then marks the track as
            // not blendable, so they are not used.
            if (!x.is_number()) return false;
            out.push_back(x.get<float>());
        }
        return true;
    }
    // Strings that don't start with '#' fall through to false and become values that switch at
    // their key.
    if (v.is_string() && !v.get<std::string>().empty() && v.get<std::string>()[0] == '#') {
        Color c;
        if (readJsonColor(v, c)) return false;
        out = {c.r, c.g, c.b, c.a};
        return true;
    }
    return false;
}

// Maps progress 0..1 between two keys to a blend weight. Smooth turns 0.25 into about 0.156. Step
// stays at 0, so the earlier key holds until sampleTrack moves on to the next one. Back starts at
// 0 and ends at 1 but passes 1 on the way: 0.5 gives about 1.088, so blended values briefly go
// beyond the later key.
float ease(Ease e, float t) {
    switch (e) {
        case Ease::Smooth:
            return t * t * (3 - 2 * t);
        case Ease::Step:
            return 0;
        case Ease::Back: {
            const float s = 1.70158f;
            float u = t - 1;
            return 1 + u * u * ((s + 1) * u + s);
        }
        default:
            return t;
    }
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::fromJson(const Json& j, std::string& error) {
    // The comma operator stores the message and then yields nullptr as the return value. The other
    // failures here use the same form.
    if (!j.is_object()) return error = "a clip must be an object", nullptr;
    auto clip = std::make_shared<AnimationClip>();
    for (auto& [k, v] : j.items()) {
        if (k == "name") {
            if (!v.is_string()) return error = "name: expected a string", nullptr;
            clip->name = v.get<std::string>();
        } else if (k == "length") {
            if (!v.is_number() || v.get<float>() < 0) return error = "length: expected seconds", nullptr;
            clip->length = v.get<float>();
        } else if (k == "loop") {
            if (!v.is_boolean()) return error = "loop: expected true or false", nullptr;
            clip->loop = v.get<bool>();
        } else if (k != "tracks") {
            return error = "unknown clip key '" + k + "'", nullptr;
        }
    }
    auto tracks = j.find("tracks");
    if (tracks == j.end()) return clip;
    if (!tracks->is_array()) return error = "tracks: expected a list", nullptr;
    // Latest key time over all tracks, not below 0. It becomes the length when the description
    // gives none.
    float lastKey = 0;
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        const Json& t = (*tracks)[i];
        std::string where = "tracks[" + std::to_string(i) + "]: ";
        if (!t.is_object()) return error = where + "expected an object", nullptr;
        AnimationTrack tr;
        for (auto& [k, v] : t.items()) {
            if (k == "path" || k == "property" || k == "component" || k == "field") {
                if (!v.is_string()) return error = where + k + ": expected a string", nullptr;
                std::string s = v.get<std::string>();
                (k == "path"        ? tr.path
                 : k == "property"  ? tr.property
                 : k == "component" ? tr.component
                                    : tr.field) = s;
            } else if (k == "ease") {
                if (v == "linear")
                    tr.ease = Ease::Linear;
                else if (v == "smooth")
                    tr.ease = Ease::Smooth;
                else if (v == "step")
                    tr.ease = Ease::Step;
                else if (v == "back")
                    tr.ease = Ease::Back;
                else
                    return error = where + "ease: expected linear, smooth, step or back", nullptr;
            } else if (k != "keys") {
                return error = where + "unknown track key '" + k + "'", nullptr;
            }
        }
        static const char* props[] = {"position", "rotation", "scale", "active", "color"};
        // A track with a property ignores component and field, even if they are given; without one
        // it needs both.
        if (tr.property.empty()) {
            if (tr.component.empty() || tr.field.empty())
                return error = where + "needs \"property\", or \"component\" and \"field\"", nullptr;
        } else if (std::none_of(std::begin(props), std::end(props), [&](const char* p) { return tr.property == p; })) {
            return error = where + "unknown property '" + tr.property + "'", nullptr;
        }
        auto keys = t.find("keys");
        if (keys == t.end() || !keys->is_array() || keys->empty())
            return error = where + "keys: expected [[time, value], ...]", nullptr;
        for (const Json& key : *keys) {
            if (!key.is_array() || key.size() != 2 || !key[0].is_number())
                return error = where + "keys: expected [time, value] pairs", nullptr;
            AnimationKey ak;
            ak.time = key[0].get<float>();
            ak.value = key[1];
            // One key that isn't numeric makes the whole track stepped. The value as written is
            // kept either way, because stepped tracks hand it out.
            if (!toNumbers(key[1], ak.numbers)) tr.blendable = false;
            // Equal times are allowed and make a jump: with keys at 0, 1 and 1, sampling at 1
            // already gives the last one.
            if (!tr.keys.empty() && ak.time < tr.keys.back().time)
                return error = where + "keys must be in time order", nullptr;
            lastKey = std::max(lastKey, ak.time);
            tr.keys.push_back(std::move(ak));
        }
        const std::size_t n = tr.keys.front().numbers.size();
        // sampleTrack walks the earlier key's numbers and reads the later key at the same index,
        // so sizes must agree. A '#' colour counts as four numbers and can't be mixed with [r, g,
        // b].
        if (tr.blendable)
            for (const auto& k : tr.keys)
                if (k.numbers.size() != n) return error = where + "keys mix values of different sizes", nullptr;
        // Animator::apply reads these keys as bool without checking their type.
        if (tr.property == "active")
            for (const auto& k : tr.keys)
                if (!k.value.is_boolean()) return error = where + "active keys must be true or false", nullptr;
        if (tr.property == "active") tr.blendable = false;
        // Animator::apply reads three numbers from these tracks without checking the count.
        if ((tr.property == "position" || tr.property == "rotation" || tr.property == "scale") &&
            (!tr.blendable || n != 3))
            return error = where + tr.property + " keys must be [x, y, z]", nullptr;
        if (tr.property == "color" && (!tr.blendable || n < 3))
            return error = where + "color keys must be colours", nullptr;
        clip->tracks.push_back(std::move(tr));
    }
    // Tracks ending at 0.35 and 0.1 give 0.35. A written length wins, even 0 or one shorter than
    // the keys.
    if (!j.contains("length")) clip->length = lastKey;
    return clip;
}

// Needs at least one key. A blendable track fills numbers and leaves stepped null; otherwise
// stepped points into the track, is valid only as long as that key, and numbers is left as it was.
// Times before the first key or after the last hold that key's value.
void sampleTrack(const AnimationTrack& track, float t, std::vector<float>& numbers, const Json*& stepped) {
    stepped = nullptr;
    const auto& keys = track.keys;
    // The last key at or before t (the first key before it starts).
    std::size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    const AnimationKey& a = keys[i];
    if (!track.blendable) {
        stepped = &a.value;
        return;
    }
    numbers = a.numbers;
    if (i + 1 >= keys.size() || t <= a.time) return;
    const AnimationKey& b = keys[i + 1];
    float span = b.time - a.time;
    float u = span > 0 ? clampf((t - a.time) / span, 0, 1) : 1;
    u = ease(track.ease, u);
    // With linear keys 0 at time 0 and 10 at time 2, t = 0.5 gives u = 0.25 and the value 2.5;
    // smooth gives about 1.56.
    for (std::size_t k = 0; k < numbers.size(); ++k) numbers[k] = a.numbers[k] + (b.numbers[k] - a.numbers[k]) * u;
}

}  // namespace vt
