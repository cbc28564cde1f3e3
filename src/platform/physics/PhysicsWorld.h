#pragma once
// The physics world over Bullet: a service and an engine system.
//   engine.provide<PhysicsWorld>(std::make_shared<PhysicsWorld>(engine));
//   auto* physics = engine.service<PhysicsWorld>();
// Settings come from the "physics" section of content/project.json (see PhysicsSettings.h).
//
// ONE PHYSICS STEP (physicsStep, phase 2 of the frame, after every behaviour's fixedUpdate):
//   1. Sync: bodies, colliders and joints enabled or disabled since the last step are added or
//      removed; changed scene fields (mass, drag, constraints, material, trigger flag, layer, the
//      layer matrix) are applied; objects whose transform game code moved are teleported there.
//   2. Joint springs, motors and drives are set from their fields.
//   3. Bullet steps once by exactly dt (no sub-steps); drag before the solver, the angular speed
//      cap between the solver and the position update, swept (continuous) motion for fast bodies.
//   4. Simulated poses are written to the transforms (parents before children).
//   5. Contacts are gathered and compared with the last step: trigger exits, then trigger
//      entries, then collision begins, each in the order of the collider ids, go to the
//      behaviours of both objects (and of each collider's body object when the collider is on a
//      child). Handlers may destroy objects, toggle them, change tags and layers, add forces or
//      request scene loads; structural changes wait for the next step's sync.
// A collider that is disabled, deactivated or destroyed while inside a trigger produces the exit
// right then (both sides still exist during the call); the side that went away hears nothing.
//
// Determinism: bodies enter Bullet in the order they were enabled, events go out sorted by ids,
// nothing depends on pointer order; the same scene and inputs give bit-identical poses.
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/loop/EngineSystem.h"
#include "platform/physics/PhysicsTypes.h"

namespace vt {

class Engine;
class Collider;

namespace physics_detail {
class WorldImpl;
}

// One collider as the debug view draws it, in world space.
struct ColliderShapeView {
    const Collider* collider = nullptr;
    ShapeKind kind = ShapeKind::Box;
    Vec3 position;  // centre of the shape
    Quat rotation;
    Vec3 halfExtents;  // box; for the others, half the bounds in local axes
    float radius = 0;  // sphere, capsule, cylinder
    float height = 0;  // capsule (end to end) and cylinder
    int axis = 1;      // capsule and cylinder axis
    bool isTrigger = false;
    bool isStatic = false;
};

struct DebugLine {
    Vec3 from, to;
    Color color;
};

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void physicsStep(float dt) override;

    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // The layer collision matrix (layers by index 0..31, or by name). Pairs already overlapping
    // start (or stop) touching at the next step.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool ignoreLayerCollision(std::string_view a, std::string_view b, bool ignore = true);  // false: unknown name
    bool getIgnoreLayerCollision(int a, int b) const;
    // Two given colliders never touch (or touch again).
    void ignoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    bool getIgnoreCollision(const Collider& a, const Collider& b) const;
    // Mask of the named layers; unknown names are skipped with a log line.
    LayerMask layerMask(std::initializer_list<std::string_view> names) const;

    // The nearest hit along the ray within maxDistance, or none. Colliders in `skip` and on layers
    // outside `mask` are passed through; triggers per `triggers`. A ray that starts inside a
    // collider does not report that collider. The world is the one of the last step (colliders
    // added since appear after the next step; removed ones are skipped at once). Equal distances
    // go to the lower collider id.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      LayerMask mask = kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal,
                                      std::span<Collider* const> skip = {}) const;

    // One line per body (in enable order) and per joint, for tests and bug reports.
    std::string debugDump() const;
    // Hash of the exact bits of every body's pose and velocities: equal hashes, identical worlds.
    std::uint64_t stateHash() const;
    void forEachColliderShape(const std::function<void(const ColliderShapeView&)>& fn) const;
    // Wireframe of every collider and joint frame, for the debug view.
    void forEachDebugLine(const std::function<void(const DebugLine&)>& fn) const;

    int bodyCount() const;
    int colliderCount() const;
    int jointCount() const;  // joints acting right now
    long long stepCount() const;

    physics_detail::WorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace vt
