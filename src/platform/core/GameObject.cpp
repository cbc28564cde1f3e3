/*
 * Implements the operations of a scene object that its world has to hear about, plus two walks up
 * the parent transforms. A changed layer, active flag or component list is stored first and then
 * reported to the world, so the world's reaction reads the new state.
 */
#include "platform/core/GameObject.h"

#include "platform/core/World.h"

namespace vt {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Children are deleted by the world; here only the links go.
    transform_.parent_ = nullptr;
    // Children may outlive this object, and a walk up their parents must not follow a dangling
    // pointer.
    for (Transform* c : transform_.children_) c->parent_ = nullptr;
}

Engine& GameObject::engine() const { return world_->engine(); }

void GameObject::setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    world_->noteWatchedChange();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().active_ || t->gameObject().staged_) return false;
    return true;
}

void GameObject::setActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    world_->refresh(*this);
}

void GameObject::hierarchyChanged() { world_->refresh(*this); }

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

Component* GameObject::getComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (!c->destroyRequested() && c->typeName() == typeName) return c.get();
    return nullptr;
}

// The reference stays valid when the vector reallocates, since only the owning pointers move. The
// owner is set before the world is told.
Component& GameObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.owner_ = this;
    components_.push_back(std::move(c));
    world_->componentAttached(ref);
    return ref;
}

}  // namespace vt
