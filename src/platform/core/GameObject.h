/*
 * Holds the state of one object in a world, owns its components and offers the lookups over them.
 * Parent and child links live in the transforms, so a search through the hierarchy steps from
 * transform to transform and asks each one's object. Both addComponent forms end in attach(),
 * which sets the owner and tells the world. Lookups pass over components that are marked for
 * destruction but still in the list.
 */
#pragma once
// A scene object: name, tag, layer, active flag, a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace vt {

class World;
class Engine;

class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    // Activation runs awake (first time) and onEnable of every component that becomes live, in
    // this object and its children; deactivation runs onDisable.
    void setActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    Engine& engine() const;
    // Path of names from the scene root: "HUD/Throttle".
    std::string path() const;

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        // The typed reference is taken before the pointer moves into attach(), which hands back a
        // plain Component.
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }

    template <class T>
    T* getComponent() const {
        // The cast also accepts classes derived from T; the first match in list order wins.
        for (auto& c : components_)
            if (!c->destroyRequested())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyRequested())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its children depth-first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        // An inactive object is skipped, but the walk still goes on into its children. They fail
        // the same test, because activeInHierarchy() looks at the ancestors too.
        if (includeInactive || activeInHierarchy())
            if (T* t = getComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (T* t = ch->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        // Starts with this object, so a component here beats one further up; the active state
        // plays no part.
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    // By registered type name.
    Component* getComponent(std::string_view typeName) const;
    // Unlike the lookups, this list is unfiltered and can hold components already marked for
    // destruction.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool survivesSceneLoad() const { return survives_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    Component& attach(std::unique_ptr<Component> c);
    void hierarchyChanged();
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        // Only the starting object has to ask its ancestors. With includeInactive that question is
        // skipped, since the answer would not filter anything.
        const Transform* up = transform_.parent();
        collectBelow<T>(out, includeInactive, includeInactive || !up || up->gameObject().activeInHierarchy());
    }
    // The walk carries the parent's active state down instead of asking every object's ancestors.
    template <class T>
    void collectBelow(std::vector<T*>& out, bool includeInactive, bool parentActive) const {
        // An active child below an inactive parent receives parentActive as false, so it and
        // everything under it count as inactive.
        const bool active = parentActive && active_ && !staged_;
        if (includeInactive || active)
            for (auto& c : components_)
                if (!c->destroyRequested())
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* ch : transform_.children()) ch->gameObject().collectBelow<T>(out, includeInactive, active);
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool staged_ = false;  // built by a loader, not yet part of the scene
    bool survives_ = false;
    // Declared before components_, so the components are destroyed first, while the transform
    // still exists.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace vt
