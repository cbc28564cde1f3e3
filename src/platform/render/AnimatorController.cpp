/*
 * Builds an animator's state machine from JSON and shares the ones that come from files. get is
 * the entry point: it parses an inline object directly, or finds a file in a cache and loads it on
 * first use. fromJson resolves every name while loading and reports the first problem through
 * error with a null result. That lets Animator use state indexes and parameter kinds at run time
 * without checking them again.
 */
#include "platform/render/AnimatorController.h"

#include <fstream>
#include <mutex>

#include "platform/core/FileRead.h"
#include "platform/render/ContentDir.h"

namespace vt {

// Linear search that returns the first match, or -1. Loading also uses it to find duplicate names
// and unknown states.
int AnimatorController::stateIndex(const std::string& name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i]->name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const Json& j, std::string& error) {
    if (!j.is_object()) return error = "an animator controller must be an object", nullptr;
    auto c = std::make_shared<AnimatorController>();
    // Unknown keys fail the load, so a misspelt "transitions" is reported instead of leaving an
    // animator that stays in one state.
    for (auto& [k, v] : j.items())
        if (k != "default" && k != "parameters" && k != "states" && k != "transitions")
            return error = "unknown animator key '" + k + "'", nullptr;
    // The order of the sections matters: the default and the transitions look names up among the
    // states, and transitions check their parameters against the declared ones.
    auto states = j.find("states");
    if (states == j.end() || !states->is_array() || states->empty())
        return error = "states: expected a list of clips", nullptr;
    for (std::size_t i = 0; i < states->size(); ++i) {
        std::string e;
        auto clip = AnimationClip::fromJson((*states)[i], e);
        if (!clip) return error = "states[" + std::to_string(i) + "]: " + e, nullptr;
        if (clip->name.empty()) return error = "states[" + std::to_string(i) + "]: a state needs a name", nullptr;
        // A second state with the same name could not be reached, as stateIndex stops at the
        // first.
        if (c->stateIndex(clip->name) >= 0) return error = "states: '" + clip->name + "' appears twice", nullptr;
        c->states.push_back(clip);
    }
    // Without this key the first state in the list is the default.
    if (auto d = j.find("default"); d != j.end()) {
        if (!d->is_string() || c->stateIndex(d->get<std::string>()) < 0)
            return error = "default: not one of the states", nullptr;
        c->defaultState = c->stateIndex(d->get<std::string>());
    }
    if (auto p = j.find("parameters"); p != j.end()) {
        if (!p->is_object()) return error = "parameters: expected {name: \"bool\" | \"trigger\"}", nullptr;
        for (auto& [name, kind] : p->items()) {
            // A kind that isn't a string compares unequal to both, so it is refused here before
            // being read as one.
            if (kind != "bool" && kind != "trigger")
                return error = "parameters." + name + ": expected \"bool\" or \"trigger\"", nullptr;
            c->parameters[name] = kind.get<std::string>();
        }
    }
    if (auto ts = j.find("transitions"); ts != j.end()) {
        if (!ts->is_array()) return error = "transitions: expected a list", nullptr;
        for (std::size_t i = 0; i < ts->size(); ++i) {
            const Json& t = (*ts)[i];
            std::string where = "transitions[" + std::to_string(i) + "]: ";
            if (!t.is_object()) return error = where + "expected an object", nullptr;
            AnimatorTransition tr;
            for (auto& [k, v] : t.items()) {
                if (k == "from" || k == "to" || k == "trigger") {
                    if (!v.is_string()) return error = where + k + ": expected a name", nullptr;
                    (k == "from" ? tr.from : k == "to" ? tr.to : tr.trigger) = v.get<std::string>();
                } else if (k == "when") {
                    if (!v.is_object()) return error = where + "when: expected {parameter: true | false}", nullptr;
                    for (auto& [name, value] : v.items()) {
                        if (!value.is_boolean())
                            return error = where + "when." + name + ": expected true or false", nullptr;
                        tr.when.emplace_back(name, value.get<bool>());
                    }
                } else if (k == "exitTime") {
                    // Values above 1 are accepted. Animator::step doesn't wrap the played
                    // fraction, so 2.5 on a looping state means two and a half passes.
                    if (!v.is_number() || v.get<float>() < 0)
                        return error = where + "exitTime: expected a fraction", nullptr;
                    tr.exitTime = v.get<float>();
                } else {
                    return error = where + "unknown key '" + k + "'", nullptr;
                }
            }
            // A missing or empty "from" means any state. The word is reserved here: a state that
            // is itself named "any" can't be singled out as a source.
            if (tr.from.empty()) tr.from = "any";
            if (tr.from != "any" && c->stateIndex(tr.from) < 0)
                return error = where + "from: no state '" + tr.from + "'", nullptr;
            if (c->stateIndex(tr.to) < 0) return error = where + "to: no state '" + tr.to + "'", nullptr;
            // A transition without conditions would fire on every step that reaches it. An empty
            // "when" doesn't count as a condition, but an exitTime of 0 does.
            if (tr.trigger.empty() && tr.when.empty() && tr.exitTime < 0)
                return error = where + "needs a trigger, a \"when\" or an exitTime", nullptr;
            if (!tr.trigger.empty()) {
                // emplace adds the name only if it is new and otherwise returns the existing
                // entry. A declared kind therefore stands, and for an undeclared name the first
                // use decides: "walk" used as a trigger here and under "when" in a later
                // transition is an error.
                auto [it, added] = c->parameters.emplace(tr.trigger, "trigger");
                if (it->second != "trigger") return error = where + "'" + tr.trigger + "' is not a trigger", nullptr;
            }
            for (auto& [name, value] : tr.when) {
                auto [it, added] = c->parameters.emplace(name, "bool");
                if (it->second != "bool") return error = where + "'" + name + "' is not a bool", nullptr;
            }
            c->transitions.push_back(std::move(tr));
        }
    }
    return c;
}

// Inline objects are parsed on every call and get their own controller. A file gives all its users
// the same one, kept until the program ends, so later edits to the file aren't picked up.
std::shared_ptr<const AnimatorController> AnimatorController::get(const Json& j, std::string& error) {
    if (j.is_object()) {
        auto c = fromJson(j, error);
        if (c) c->source = j;
        return c;
    }
    if (!j.is_string()) return error = "expected an animator controller (file path or object)", nullptr;
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    std::string path = withJsonExtension(j.get<std::string>());
    std::string full = renderContentDir() + "/" + path;
    // Held while reading and parsing too, so two threads asking for the same file don't load it
    // twice; the cost is that other file requests wait.
    std::lock_guard lock(mutex);
    if (auto it = cache.find(full); it != cache.end()) return it->second;
    std::string why;
    auto doc = readJsonFile(full, kMaxContentFileBytes, why);
    if (!doc) return error = why == "not found" ? "animator file '" + path + "' not found" : path + ": " + why, nullptr;
    std::string e;
    auto c = fromJson(*doc, e);
    // Failures aren't cached, so the next request reads the file again.
    if (!c) return error = path + ": " + e, nullptr;
    // Keeps the path as it was requested, since this is what FieldCodec writes back. It has to be
    // set before the controller is shared through the cache.
    c->source = j;
    cache[full] = c;
    return c;
}

}  // namespace vt
