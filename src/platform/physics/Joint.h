#pragma once
// Base of the joints. A joint links the body on its own object to connectedBody (or to the world
// when that is empty). Its frame: origin at `anchor`, first axis `axis`, in the object's local
// space. With autoConfigureConnectedAnchor the connected side's frame is where the joint frame
// is when the joint is first built, so the bodies start at rest; otherwise connectedAnchor (the
// connected body's local space, or world space) gives its origin.
//
// Destroying or disabling the joint removes it at the next physics step; the bodies then move
// freely. If the connected body goes away the joint stays inert. Anchor and axes are read when the
// joint is built (enable it again to re-read them); limits, springs, motors and drives every step.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/JointTypes.h"
#include "platform/physics/Rigidbody.h"

namespace vt {

namespace physics_detail {
struct JointRec;
class WorldImpl;
}  // namespace physics_detail

enum class JointKind { Hinge, Configurable, Fixed };

class Joint : public Component {
public:
    Ref<Rigidbody> connectedBody;
    Vec3 anchor;
    Vec3 axis{1, 0, 0};
    bool autoConfigureConnectedAnchor = true;
    Vec3 connectedAnchor;
    // The two linked bodies collide with each other.
    bool enableCollision = false;

    virtual JointKind jointKind() const = 0;
    // The joint acts on its bodies right now.
    bool isActive() const;
    // This object's body.
    Rigidbody* body() const;

protected:
    void onEnable() override;
    void onDisable() override;
    const physics_detail::JointRec* rec() const { return rec_; }

private:
    friend class physics_detail::WorldImpl;
    physics_detail::JointRec* rec_ = nullptr;
};

template <class T, class Builder>
void describeJointFields(Builder& t) {
    t.field("connectedBody", static_cast<Ref<Rigidbody> T::*>(&Joint::connectedBody));
    t.field("anchor", static_cast<Vec3 T::*>(&Joint::anchor));
    t.field("axis", static_cast<Vec3 T::*>(&Joint::axis));
    t.field("autoConfigureConnectedAnchor", static_cast<bool T::*>(&Joint::autoConfigureConnectedAnchor));
    t.field("connectedAnchor", static_cast<Vec3 T::*>(&Joint::connectedAnchor));
    t.field("enableCollision", static_cast<bool T::*>(&Joint::enableCollision));
}

}  // namespace vt
