#pragma once
// An animator's state machine as data (content/animations/*.json or inline in the scene):
//   {"default": "Hidden",
//    "parameters": {"isChk": "trigger", "walk": "bool"},
//    "states": [{"name": "Hidden", "tracks": [...]}, {"name": "Pop", "length": 2, "tracks": [...]}],
//    "transitions": [{"from": "any", "to": "Pop", "trigger": "isChk"},
//                    {"from": "Pop", "to": "Hidden", "exitTime": 1},
//                    {"from": "Idle", "to": "Walk", "when": {"walk": true}}]}
// A state is a clip (AnimationClip.h). Transitions are tried in file order, once per frame; a
// transition needs its trigger, its bool values and, with exitTime, the state's played fraction.
// Parameters not declared are taken from the transitions that use them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/AnimationClip.h"

namespace vt {

struct AnimatorTransition {
    std::string from;  // state name or "any"
    std::string to;
    std::string trigger;                             // empty = none
    std::vector<std::pair<std::string, bool>> when;  // bool parameters and the values they need
    float exitTime = -1;                             // played fraction of `from`, < 0 = none
};

struct AnimatorController {
    std::vector<std::shared_ptr<AnimationClip>> states;
    std::vector<AnimatorTransition> transitions;
    std::map<std::string, std::string> parameters;  // name -> "bool" or "trigger"
    int defaultState = 0;
    Json source;  // the path or object it was made from (written back when copied)

    int stateIndex(const std::string& name) const;

    static std::shared_ptr<AnimatorController> fromJson(const Json& j, std::string& error);
    // A file path ("animations/notice") or an inline object; files are read once.
    static std::shared_ptr<const AnimatorController> get(const Json& j, std::string& error);
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

template <>
struct FieldCodec<AnimatorControllerRef> {
    static const char* typeName() { return "animator controller"; }
    static FieldError read(const Json& j, AnimatorControllerRef& v, RefContext&) {
        if (j.is_null()) {
            v.reset();
            return {};
        }
        std::string error;
        auto c = AnimatorController::get(j, error);
        if (!c) return error;
        v = std::move(c);
        return {};
    }
    static Json write(const AnimatorControllerRef& v, const RefContext&) { return v ? v->source : Json(); }
};

}  // namespace vt
