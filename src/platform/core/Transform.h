#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
// World-space values are derived from the parent chain on each read.
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace vt {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    // Degrees, each component in [0, 360).
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    Vec3 lossyScale() const;
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().inverseAffine(); }
    Vec3 transformPoint(Vec3 p) const { return localToWorld().transformPoint(p); }
    Vec3 inverseTransformPoint(Vec3 p) const { return worldToLocal().transformPoint(p); }
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }

    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    // Turns by Euler angles (degrees) about the object's own axes.
    void rotate(Vec3 degrees) { setLocalRotation(localRotation_ * Quat::euler(degrees)); }
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 target, Vec3 up = Vec3::up());

    Transform* parent() const { return parent_; }
    Transform& root();
    // worldPositionStays keeps the world pose; otherwise the local values are kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A child by name, or by a path of names separated by '/'. Inactive children count.
    Transform* find(std::string_view path) const;
    int siblingIndex() const;
    bool isChildOf(const Transform& other) const;

    // Bumped whenever the pose is set from outside; physics uses it to notice teleports.
    unsigned poseVersion() const { return poseVersion_; }
    // For the physics layer: write the world pose it simulated without bumping the version.
    void setWorldPoseFromPhysics(Vec3 p, Quat q);
    // The parent's share of that write, to compute once for several bodies under one parent.
    struct ParentFrame {
        bool hasParent = false;
        Mat4 worldToLocal;
        Quat inverseRotation;
    };
    ParentFrame parentFrame() const;
    void setWorldPoseFromPhysics(Vec3 p, Quat q, const ParentFrame& parent);
    // For the physics layer: a watched transform (a static collider's) tells its world when it is
    // set, so that static colliders need not be looked at every step.
    void setPhysicsWatched(bool watched) { physicsWatched_ = watched; }

private:
    friend class World;
    friend class GameObject;
    void bump();
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    unsigned poseVersion_ = 0;
    bool physicsWatched_ = false;
};

}  // namespace vt
