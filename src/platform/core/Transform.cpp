/*
 * Keeps each object's pose relative to its parent and derives world values by walking up the
 * parent chain on demand, so no cached world pose can go stale. World setters convert into the
 * parent's space, store local values and call bump, which tells physics about the change. Writes
 * coming from physics skip bump. Parent and child links are kept in step on both sides by
 * setParent.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace vt {

// Descendants are bumped too, because moving a parent moves them in the world although their local
// values stay the same. A watched transform also raises the world's epoch, even when only an
// ancestor was set.
void Transform::bump() {
    ++poseVersion_;
    if (physicsWatched_) owner_->world().noteWatchedChange();
    for (Transform* c : children_) c->bump();
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    bump();
}
void Transform::setLocalRotation(Quat q) {
    // Unit length is kept here because Quat::inverse relies on it.
    localRotation_ = q.normalized();
    bump();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    bump();
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    // The point goes through the parent's matrix only: an object's own rotation and scale don't
    // move its origin.
    return parent_->localToWorld().transformPoint(localPosition_);
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return parent_->rotation() * localRotation_;
}

// Multiplies scales component by component and ignores rotation, so it is exact only while no
// rotated child sits under a non-uniform scale. Parent (2, 1, 1) and local (3, 1, 1) give (6, 1,
// 1).
Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return scale(parent_->lossyScale(), localScale_);
}

void Transform::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->worldToLocal().transformPoint(p) : p;
    bump();
}

void Transform::setRotation(Quat q) {
    // Solves parent * local = q for local, hence the inverse on the left.
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
    bump();
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::setWorldPoseFromPhysics(Vec3 p, Quat q) { setWorldPoseFromPhysics(p, q, parentFrame()); }

// The result is a snapshot: it holds only until the parent or one of its ancestors changes.
Transform::ParentFrame Transform::parentFrame() const {
    if (!parent_) return {};
    return {true, parent_->worldToLocal(), parent_->rotation().inverse()};
}

// Leaves poseVersion_ alone, so physics doesn't mistake its own result for a teleport.
void Transform::setWorldPoseFromPhysics(Vec3 p, Quat q, const ParentFrame& parent) {
    localPosition_ = parent.hasParent ? parent.worldToLocal.transformPoint(p) : p;
    localRotation_ = (parent.hasParent ? parent.inverseRotation * q : q).normalized();
    // Children follow their parent without being teleported themselves.
}

Mat4 Transform::localToWorld() const {
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

// Turns both the offset from point and the orientation. Half a turn about y around the origin
// takes (1, 0, 0) to (-1, 0, 0).
void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::angleAxis(degrees, axis);
    Vec3 p = position();
    setPosition(point + q * (p - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // Closer than 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (d.sqrMagnitude() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, up));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(*this)) return;  // would make a loop
    // World values must be read before the links change, since they depend on the old parent
    // chain.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    // The new child goes last among its siblings.
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->worldToLocal().transformPoint(wp) : wp;
        localRotation_ = (parent_ ? parent_->rotation().inverse() * wr : wr).normalized();
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        // A world scale of 6 under a parent scale of 2 becomes a local 3. Under a zero scale the
        // world value is stored undivided.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    bump();
    // Comes last, when links and pose are both settled.
    owner_->hierarchyChanged();
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Follows one name per level: "a/b" looks for child a, then for b below it. The first sibling with
// a matching name is taken and the search doesn't go back to try a later namesake. An empty path
// returns this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// Counts a transform as a child of itself.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace vt
