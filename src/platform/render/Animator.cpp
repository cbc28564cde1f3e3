/*
 * Runs a controller's state machine for one object and writes the playing clip's values onto it
 * and its children. Each update goes through step, which advances the time, takes at most one
 * transition and then calls apply to set the pose. Entering a state restarts its time and drops
 * the cached track targets, which are looked up again when first needed. Parameters live in each
 * Animator, as the controller is shared and read-only.
 */
#include "platform/render/Animator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/loop/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Registry.h"

namespace vt {

VT_COMPONENT(Animator) {
    t.field("controller", &Animator::controller);
    t.field("speed", &Animator::speed);
    t.field("unscaledTime", &Animator::unscaledTime);
    t.method("SetTrigger", &Animator::setTrigger);
    t.method("ResetTrigger", &Animator::resetTrigger);
    t.method("Play", &Animator::play);
}

namespace {
// Reading a field requires a reference context, but clip values have no scene load behind them.
// References handed to defer are dropped, so a track can't set a field that waits for an object to
// be resolved this way.
struct NoRefs final : RefContext {
    void defer(const std::string&, std::function<std::optional<std::string>(GameObject*)>) override {}
    Json write(const GameObject*) const override { return nullptr; }
};

// Gives field readers the shape a scene would hold: one number stays plain, so {0.5} becomes 0.5,
// and several become a list. Colours come out as a list too, not as '#' text.
Json numbersJson(const std::vector<float>& n) {
    if (n.size() == 1) return n[0];
    Json a = Json::array();
    for (float x : n) a.push_back(x);
    return a;
}
}  // namespace

// Checks both name and kind, so setting a trigger as a bool is logged and ignored. Without a
// controller it fails silently.
bool Animator::known(const std::string& name, const char* kind) const {
    if (!controller) return false;
    auto it = controller->parameters.find(name);
    if (it != controller->parameters.end() && it->second == kind) return true;
    log().write("RENDER: Animator on '" + gameObject().path() + "' has no " + kind + " parameter '" + name + "'");
    return false;
}

void Animator::setBool(const std::string& name, bool value) {
    if (known(name, "bool")) bools_[name] = value;
}

// A bool that was not set counts as false, so a transition needing false can fire right after
// enabling.
bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::setTrigger(const std::string& name) {
    if (known(name, "trigger")) triggers_[name] = true;
}

void Animator::resetTrigger(const std::string& name) { triggers_.erase(name); }

void Animator::play(const std::string& state) {
    if (!controller) return;
    int i = controller->stateIndex(state);
    if (i < 0) {
        log().write("RENDER: Animator on '" + gameObject().path() + "' has no state '" + state + "'");
        return;
    }
    // Bools and pending triggers are kept. Applying at once shows the new pose without waiting for
    // the next step.
    enter(i);
    apply();
}

std::string Animator::currentState() const {
    if (!controller || state_ < 0) return {};
    return controller->states[static_cast<size_t>(state_)]->name;
}

// Expects a valid state index. The two lists must match the clip's track count, because target()
// indexes them by track.
void Animator::enter(int state) {
    state_ = state;
    time_ = 0;
    const auto& clip = *controller->states[static_cast<size_t>(state)];
    targets_.assign(clip.tracks.size(), Ref<GameObject>());
    resolved_.assign(clip.tracks.size(), false);
}

void Animator::onEnable() {
    bools_.clear();
    triggers_.clear();
    // Without a controller the state stays -1, which makes step and apply do nothing. A controller
    // assigned later starts on the next enable or through play().
    state_ = -1;
    if (!controller) return;
    enter(controller->defaultState);
    apply();
}

void Animator::update() {
    const Time& t = engine().time();
    step(unscaledTime ? t.unscaledDeltaTime() : t.deltaTime());
}

void Animator::step(float dt) {
    if (!controller || state_ < 0) return;
    time_ += dt * speed;
    const AnimationClip& clip = *controller->states[static_cast<size_t>(state_)];
    // The time isn't wrapped for loops, so 5 seconds into a 2 second clip is 2.5. A clip without
    // length counts as fully played and meets an exitTime up to 1 at once.
    const float played = clip.length > 0 ? time_ / clip.length : 1.0f;
    // The first transition that passes wins, so list order is priority.
    for (const AnimatorTransition& tr : controller->transitions) {
        int to = controller->stateIndex(tr.to);
        bool fromAny = tr.from == "any";
        if (!fromAny && controller->stateIndex(tr.from) != state_) continue;
        // From "any", bool conditions don't restart the state they lead to; triggers do.
        if (fromAny && to == state_ && tr.trigger.empty()) continue;
        if (tr.exitTime >= 0 && played < tr.exitTime) continue;
        bool ok = true;
        for (auto& [name, value] : tr.when)
            if (getBool(name) != value) ok = false;
        if (!tr.trigger.empty() && !triggers_[tr.trigger]) ok = false;
        if (!ok) continue;
        // A trigger is used up only by the transition that fires. Until then it stays set across
        // steps and state changes, unless it is reset or the animator is enabled again.
        if (!tr.trigger.empty()) triggers_[tr.trigger] = false;
        enter(to);
        // clip and played still describe the state just left, so checking further transitions here
        // would use the wrong progress.
        break;
    }
    apply();
}

GameObject* Animator::target(std::size_t i) {
    if (!resolved_[i]) {
        // Marked before the search, so a missing child is logged once per state entry, not every
        // frame. A child added later is found only after the state is entered again.
        resolved_[i] = true;
        const std::string& path = controller->states[static_cast<size_t>(state_)]->tracks[i].path;
        if (path.empty()) {
            targets_[i] = &gameObject();
        } else if (Transform* t = transform().find(path)) {
            targets_[i] = &t->gameObject();
        } else {
            log().write("RENDER: Animator on '" + gameObject().path() + "': no child '" + path + "'");
        }
    }
    return targets_[i].get();
}

void Animator::apply() {
    if (!controller || state_ < 0) return;
    const AnimationClip& clip = *controller->states[static_cast<size_t>(state_)];
    float t = time_;
    // For a 2 second loop, time 5 samples at 1, and exactly 2 samples at 0 again. Clips that don't
    // loop keep counting, and sampleTrack holds their last key.
    if (clip.loop && clip.length > 0) t = std::fmod(time_, clip.length);
    std::vector<float> n;
    NoRefs refs;
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationTrack& tr = clip.tracks[i];
        GameObject* o = target(i);
        if (!o) continue;
        const Json* stepped = nullptr;
        sampleTrack(tr, t, n, stepped);
        if (tr.property == "position") {
            o->transform().setLocalPosition({n[0], n[1], n[2]});
        } else if (tr.property == "rotation") {
            o->transform().setLocalEulerAngles({n[0], n[1], n[2]});
        } else if (tr.property == "scale") {
            o->transform().setLocalScale({n[0], n[1], n[2]});
        } else if (tr.property == "active") {
            // Skips setActive when nothing changes, since this runs every frame.
            if (stepped && o->activeSelf() != stepped->get<bool>()) o->setActive(stepped->get<bool>());
        } else if (tr.property == "color") {
            // Colours given as three numbers get full alpha.
            Color c{n[0], n[1], n[2], n.size() > 3 ? n[3] : 1.0f};
            if (auto* mr = o->getComponent<MeshRenderer>()) {
                mr->material(0).color = c;
                continue;
            }
            // Without a mesh renderer, only the first component whose "color" field has the colour
            // type is changed.
            for (auto& comp : o->components()) {
                const ComponentType* type = comp->type();
                const FieldInfo* f = type ? type->field("color") : nullptr;
                if (f && f->typeName == "color") {
                    f->read(*comp, numbersJson(n), refs);
                    break;
                }
            }
        } else {
            Component* comp = o->getComponent(tr.component);
            const FieldInfo* f = comp && comp->type() ? comp->type()->field(tr.field) : nullptr;
            FieldError err;
            if (!f)
                err = "no " + tr.component + " with a field '" + tr.field + "' on '" + o->path() + "'";
            else
                err = f->read(*comp, stepped ? *stepped : numbersJson(n), refs);
            if (err) {
                // Said once: the track stays off from now on.
                log().write("RENDER: Animator on '" + gameObject().path() + "': " + tr.component + "." + tr.field +
                            ": " + *err);
                // resolved_ stays true, so target() returns null and the track is skipped until
                // enter() clears both lists and it is tried again.
                targets_[i].reset();
            }
        }
    }
}

}  // namespace vt
