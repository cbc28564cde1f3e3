#pragma once
// Small value types of the physics layer: force modes, motion constraints, shape kinds, layer
// masks and the hit record of a ray cast. No Bullet type appears here or in any public header.
#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vt {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// How addForce/addTorque read their vector.
//   Force          continuous, N (N·m): scaled by the step length and divided by the mass (inertia)
//   Acceleration   continuous, m/s² (rad/s²): scaled by the step length, mass ignored
//   Impulse        at once, N·s (N·m·s): divided by the mass (inertia)
//   VelocityChange at once, m/s (rad/s): mass ignored
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Motion constraints in world axes. FreezeRotation locks every rotation axis: the brake's
// "rotation lock" of a wheel. Freezing an axis also zeroes the velocity along it.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<std::uint32_t>(a) &
                                             static_cast<std::uint32_t>(RigidbodyConstraints::FreezeAll));
}
// True when every flag of `flags` is set in c.
constexpr bool hasAll(RigidbodyConstraints c, RigidbodyConstraints flags) { return (c & flags) == flags; }

enum class ShapeKind { Box, Sphere, Capsule, Cylinder, ConvexMesh, TriangleMesh };
std::string_view shapeKindName(ShapeKind k);

// Whether a query reports trigger colliders; UseGlobal follows "queriesHitTriggers" of the
// project's physics settings.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
// Every layer but 2 ("Ignore Raycast").
inline constexpr LayerMask kDefaultRaycastLayers = ~(1u << 2);

// The nearest hit of a ray. The references read empty once their components are destroyed, so
// a hit kept in a field never dangles.
struct RaycastHit {
    Vec3 point;
    Vec3 normal;  // of the hit surface, toward the ray's origin side
    float distance = 0;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the body the collider belongs to, empty for static colliders

    GameObject* gameObject() const;  // the collider's object
    Transform* transform() const;    // the body's transform if it has one, else the collider's
};

}  // namespace vt
