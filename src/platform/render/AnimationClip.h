#pragma once
// Animation clips as data: tracks of keyframes that set a property of an object (the animator's
// own object or a child by path) over time.
//   {"name": "Pop", "length": 0.5, "loop": false, "tracks": [
//      {"path": "", "property": "scale", "ease": "back", "keys": [[0, [0, 0, 0]], [0.35, [1, 1, 1]]]},
//      {"path": "Label", "property": "active", "keys": [[0, false], [0.1, true]]},
//      {"path": "Panel", "property": "color", "keys": [[0, "#ffffff00"], [0.3, "#ffffffff"]]},
//      {"path": "Bar", "component": "Image", "field": "fillAmount", "keys": [[0, 0], [1, 1]]}]}
// Properties: position, rotation (Euler degrees), scale (all local), active, color (the mesh
// renderer's own material, else the first component with a "color" field), or any registered
// field by "component" + "field". Numbers, vectors and colours blend between keys; other values
// (bools, strings) switch at their key. Ease: linear (default), smooth, step, back (overshoot).
#include <string>
#include <vector>

#include "platform/scene/FieldCodec.h"

namespace vt {

enum class Ease { Linear, Smooth, Step, Back };

struct AnimationKey {
    float time = 0;
    std::vector<float> numbers;  // blendable values (1-4 numbers)
    Json value;                  // the value as written (for stepped values)
};

struct AnimationTrack {
    std::string path;       // child path from the animated object; "" = the object itself
    std::string property;   // position, rotation, scale, active, color; empty with component+field
    std::string component;  // registered component type, with field
    std::string field;
    Ease ease = Ease::Linear;
    bool blendable = true;           // all keys are numbers/vectors/colours
    std::vector<AnimationKey> keys;  // by time
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds; 0 = a pose
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    // Null with `error` on a bad description.
    static std::shared_ptr<AnimationClip> fromJson(const Json& j, std::string& error);
};

// The value of a track at time t: blended numbers, or the stepped value.
void sampleTrack(const AnimationTrack& track, float t, std::vector<float>& numbers, const Json*& stepped);

}  // namespace vt
