#pragma once
// A headless engine with a physics world, one fixed step per frame, and small builders for the
// objects physics tests need.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace vt::test {

class PhysicsScene {
public:
    explicit PhysicsScene(const std::string& contentDir = VANTREL_CONTENT_DIR) : engine_(EngineConfig{contentDir}) {
        physics_ = &engine_.provide<PhysicsWorld>(std::make_shared<PhysicsWorld>(engine_));
    }
    Engine& engine() { return engine_; }
    World& world() { return engine_.world(); }
    PhysicsWorld& physics() { return *physics_; }
    float dt() { return engine_.time().fixedDeltaTime(); }
    // One frame of exactly one fixed step, n times.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine_.frame(dt());
    }

    GameObject& object(const std::string& name, Vec3 pos, GameObject* parent = nullptr) {
        GameObject& o = world().createObject(name, parent);
        o.transform().setPosition(pos);
        return o;
    }
    // A static box (ground when it is wide and thin).
    BoxCollider& staticBox(const std::string& name, Vec3 center, Vec3 size, float friction = 1, float bounce = 0) {
        GameObject& o = object(name, center);
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        c.material = {name + "Material", friction, bounce};
        return c;
    }
    Rigidbody& ball(const std::string& name, Vec3 pos, float radius = 0.5f, float mass = 1) {
        GameObject& o = object(name, pos);
        auto& c = o.addComponent<SphereCollider>();
        c.radius = radius;
        auto& rb = o.addComponent<Rigidbody>();
        rb.mass = mass;
        rb.angularDrag = 0;
        return rb;
    }
    Rigidbody& box(const std::string& name, Vec3 pos, Vec3 size, float mass = 1) {
        GameObject& o = object(name, pos);
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        auto& rb = o.addComponent<Rigidbody>();
        rb.mass = mass;
        rb.angularDrag = 0;
        return rb;
    }

private:
    Engine engine_;
    PhysicsWorld* physics_;
};

// Every line any ContactLog got, in delivery order ("Zone: enter Ball"); tests clear it first.
inline std::vector<std::string>& contactOrder() {
    static std::vector<std::string> lines;
    return lines;
}

// Writes every contact call it receives as a line: "enter Zone", "exit Zone", "hit Ground Box".
class ContactLog : public Behaviour {
public:
    std::vector<std::string> lines;
    std::vector<Collision> collisions;
    std::function<void(ContactLog&, Collider&)> onEnter;
    std::function<void(ContactLog&, const Collision&)> onHit;
    std::string name() const { return gameObject().name(); }

protected:
    void onTriggerEnter(Collider& other) override {
        add("enter " + other.gameObject().name());
        if (onEnter) onEnter(*this, other);
    }
    void onTriggerExit(Collider& other) override { add("exit " + other.gameObject().name()); }
    void onCollisionEnter(const Collision& c) override {
        add("hit " + c.gameObject->name() + " " + std::string(shapeKindName(c.collider->shapeKind())));
        collisions.push_back(c);
        if (onHit) onHit(*this, c);
    }

private:
    void add(const std::string& line) {
        lines.push_back(line);
        contactOrder().push_back(gameObject().name() + ": " + line);
    }
};

}  // namespace vt::test
