#pragma once
// Components live on scene objects. Component is the base of everything attached to an object
// (bodies, colliders, renderers); Behaviour adds the per-frame calls that game code overrides.
//
// When each call runs (the frame order itself is documented in platform/loop/Engine.h):
//   awake()       once, when the object is first active in the hierarchy (scene load, creation,
//                 or a later activation); even when the component itself is disabled.
//   onEnable()    after awake, and each time the component becomes enabled and active again.
//   onDisable()   when it stops being enabled and active (disable, deactivation, destruction).
//   onDestroy()   once, right before the component is deleted (end of frame, or scene unload).
// Behaviour only:
//   start()       once, before the first fixedUpdate/update the behaviour receives.
//   fixedUpdate() every fixed physics step (0.02 s of scaled time), before the physics step.
//   update()      every frame.
//   lateUpdate()  every frame after all updates, scheduled calls and timed sequences.
//   onApplicationFocus(bool)   when the window gains or loses focus.
//   onTriggerEnter/Exit, onCollisionEnter   after the physics step, in a deterministic order.
// Any of them may create or destroy objects, change tags or request scene loads: destruction and
// loads are deferred to the end of the frame.
#include <string>

#include "platform/core/Object.h"
#include "platform/loop/Routine.h"

namespace vt {

class GameObject;
class Transform;
class World;
class Engine;
class Collider;
struct Collision;
struct ComponentType;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    // The registered type name ("Rigidbody", "Motorcycle_Controller"), empty if unregistered.
    const std::string& typeName() const;
    const ComponentType* type() const { return type_; }

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class World;
    friend class Registry;
    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
};

class Behaviour : public Component {
public:
    bool started() const { return started_; }

    // Scheduled calls by operation name (the name is a method registered for this type).
    void invoke(const std::string& method, float delaySeconds);
    void cancelInvoke();
    void cancelInvoke(const std::string& method);
    bool isInvoking(const std::string& method) const;
    // Timed sequences live with the behaviour and end with it.
    void startRoutine(Routine routine);
    void stopAllRoutines();

protected:
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}

private:
    friend class World;
    friend class Engine;
    friend class ContactDispatch;
    bool started_ = false;
    bool startQueued_ = false;
};

// Lets the physics layer deliver contacts without being a friend of every behaviour.
class ContactDispatch {
public:
    static void triggerEnter(Behaviour& b, Collider& other) { b.onTriggerEnter(other); }
    static void triggerExit(Behaviour& b, Collider& other) { b.onTriggerExit(other); }
    static void collisionEnter(Behaviour& b, const Collision& c) { b.onCollisionEnter(c); }
};

}  // namespace vt
