/*
 * Checks, runs, reads and writes the calls that widgets make on components by name. Reading fills
 * in the names at once and leaves the target to a deferred lookup, so a call is usable after that
 * has run. problem() is the shared check: checkCalls logs its findings ahead of use, and invoke
 * repeats it on each call, since the target may have gone meanwhile. A call's own arg takes
 * precedence over the value the widget hands over.
 */
#include "platform/ui/UiCall.h"

#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace vt {
namespace {

// Whole numbers fit "float", but 3.0 does not fit "int", because the JSON type is tested and not
// the value.
bool argFits(const std::string& type, const Json& a) {
    if (type.empty()) return a.is_null();
    if (type == "bool") return a.is_boolean();
    if (type == "int") return a.is_number_integer();
    if (type == "float") return a.is_number();
    if (type == "string") return a.is_string();
    return true;  // other argument types: leave it to the method's own reading
}

}  // namespace

// Returns an empty string when the call can be made, else the text to log.
std::string UiCall::problem(const Json& value) const {
    GameObject* go = target.get();
    if (!go) return "target '" + targetPath + "' is gone";
    Component* c = go->getComponent(component);
    if (!c) return "'" + targetPath + "' has no component '" + component + "'";
    const ComponentType* t = Registry::instance().find(component);
    const MethodInfo* m = t ? t->method(method) : nullptr;
    if (!m) return "component '" + component + "' has no method '" + method + "'";
    const Json& a = arg.is_null() ? value : arg;
    // A method without an argument ignores a value it is handed by a value event.
    if (m->argType.empty() && arg.is_null()) return {};
    // A fixed arg on a method that takes none is reported here, since the shortcut above needs a
    // null arg.
    if (!argFits(m->argType, a))
        return component + "." + method + " takes " + (m->argType.empty() ? std::string("no argument") : m->argType) +
               ", the binding gives " + (a.is_null() ? std::string("none") : a.dump());
    return {};
}

bool UiCall::invoke(const std::string& widget, const char* event, const Json& value) const {
    std::string p = problem(value);
    if (!p.empty()) {
        log().write("UI: " + widget + " " + event + ": " + p);
        return false;
    }
    // problem() has just found the target, component and method, so these lookups need no null
    // checks.
    Component* c = target.get()->getComponent(component);
    const ComponentType* t = Registry::instance().find(component);
    const MethodInfo* m = t->method(method);
    // For a method without an argument this stays null, dropping the widget's value.
    Json a = arg.is_null() && !m->argType.empty() ? value : arg;
    return Registry::call(*c, method, a);
}

void invokeAll(const std::vector<UiCall>& calls, const std::string& widget, const char* event, const Json& value) {
    // A called method may change the widget's list or destroy the widget, so the loop runs over a
    // copy.
    const std::vector<UiCall> copy = calls;
    for (const UiCall& c : copy) c.invoke(widget, event, value);
}

void checkCalls(const std::vector<UiCall>& calls, const std::string& widget, const char* event) {
    for (const UiCall& c : calls) {
        // Value events hand the widget's value to methods that take one: accept any value there.
        std::string p = c.problem(std::string(event) == "onValueChanged" ? Json(0.0f) : Json());
        if (!p.empty()) log().write("UI: " + widget + " " + event + ": " + p);
    }
}

FieldError FieldCodec<UiCall>::read(const Json& j, UiCall& v, RefContext& ctx) {
    if (!j.is_object()) return "expected {\"target\", \"component\", \"method\", \"arg\"}, got " + jsonTypeName(j);
    // Starts from defaults, so members absent from the JSON do not keep values from an earlier
    // read.
    v = UiCall{};
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "target" && it->is_object()) {  // an object id, as copies write references
            v.targetPath = it->dump();
        } else if (k == "target" || k == "component" || k == "method") {
            if (!it->is_string()) return k + ": expected text, got " + jsonTypeName(*it);
            if (k == "target") v.targetPath = it->get<std::string>();
            if (k == "component") v.component = it->get<std::string>();
            if (k == "method") v.method = it->get<std::string>();
        } else if (k == "arg") {
            v.arg = *it;
        } else {
            return "unknown member '" + k + "' (expected target, component, method, arg)";
        }
    }
    // The arg is optional. The method name is not looked up here; problem() does that.
    if (v.targetPath.empty() || v.component.empty() || v.method.empty())
        return "a call needs target, component and method";
    if (!Registry::instance().find(v.component)) return "unknown component type '" + v.component + "'";
    // The deferred step writes through this pointer, so v must stay at the same address until it
    // has run.
    UiCall* slot = &v;
    ctx.defer(v.targetPath, [slot](GameObject* o) -> FieldError {
        slot->target = Ref<GameObject>(o);
        return {};
    });
    return {};
}

Json FieldCodec<UiCall>::write(const UiCall& v, const RefContext& ctx) {
    Json j = {{"target", ctx.write(v.target.get())}, {"component", v.component}, {"method", v.method}};
    // Left out when null, which reads back as no fixed argument.
    if (!v.arg.is_null()) j["arg"] = v.arg;
    return j;
}

}  // namespace vt
