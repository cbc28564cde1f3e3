#pragma once
// A button's (or slider's) binding to a method of a component in the scene, by name:
//   {"target": "scripts", "component": "GameButtonDesign", "method": "ButtonPress", "arg": "pause"}
// "target" is an object path (resolved when the scene loads; a missing object is a load error),
// "component" a registered component type on it, "method" a method that type registered, and "arg"
// the optional argument (its JSON type must suit the method: bool, int, float or text).
// A binding whose component or method does not exist, or whose argument does not fit, logs one
// clear line naming the widget when the scene starts and again whenever it is used, and does
// nothing else.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldCodec.h"

namespace vt {

struct UiCall {
    Ref<GameObject> target;
    std::string targetPath;  // as written, for messages
    std::string component;
    std::string method;
    Json arg;  // null: none (or, for value events, the widget's value)

    // Runs the call; `widget` names the caller in log lines. `value` replaces a null arg.
    bool invoke(const std::string& widget, const char* event, const Json& value = Json()) const;
    // Empty when the binding can be called, else what is wrong with it.
    std::string problem(const Json& value = Json()) const;
};

// Runs each call in order (a call may deactivate or destroy the widget; the list is copied first).
void invokeAll(const std::vector<UiCall>& calls, const std::string& widget, const char* event,
               const Json& value = Json());
// Logs the problems of the bindings (used when a widget wakes up).
void checkCalls(const std::vector<UiCall>& calls, const std::string& widget, const char* event);

template <>
struct FieldCodec<UiCall> {
    static const char* typeName() { return "method call"; }
    static FieldError read(const Json& j, UiCall& v, RefContext& ctx);
    static Json write(const UiCall& v, const RefContext& ctx);
};

}  // namespace vt
