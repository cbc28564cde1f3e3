/*
 * Owns the scene objects and drives their components through awake, onEnable, start, onDisable and
 * onDestroy. New components are brought to the right state by refreshComponent, which queues first
 * starts for runPendingStarts. Destruction requests wait in destroyQueue_ until
 * processDestroyQueue finds them due, makes the closing calls and deletes. Staged objects stay
 * outside this cycle until commitStaged. Deletion leaves null entries in the lists, which compact
 * removes later, so loops running by index stay valid and must skip nulls.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <unordered_set>

#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"

namespace vt {

World::World(Engine* engine) : engine_(engine) {}

World::~World() {
    // Tear down without lifecycle calls beyond onDisable/onDestroy of live components.
    for (auto& o : objects_)
        if (o && !o->transform().parent() && !o->staged_) callDisableAndDestroy(*o);
    objects_.clear();
}

GameObject& World::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    if (parent) {
        // The links are written directly, without setParent, so the new object keeps its default
        // local pose and no hierarchy change is reported.
        o.transform().parent_ = &parent->transform();
        parent->transform().children_.push_back(&o.transform());
    }
    return o;
}

GameObject& World::createStaged(std::string name, GameObject* parent) {
    GameObject& o = createObject(std::move(name), parent);
    o.staged_ = true;
    return o;
}

// Lists a parent before its children, depth first. Lifecycle calls follow this order.
void World::collectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().children()) collectSubtree(c->gameObject(), out);
}

void World::commitStaged(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    for (GameObject* r : roots) collectSubtree(*r, all);
    // The whole batch is unstaged before the first refresh, so an awake call can already find
    // objects from the later roots.
    for (GameObject* o : all) o->staged_ = false;
    for (GameObject* r : roots) refresh(*r);
}

void World::discardStaged(const std::vector<GameObject*>& roots) {
    for (GameObject* r : roots) {
        // A surviving parent would otherwise keep a pointer to a deleted child.
        if (Transform* p = r->transform().parent()) {
            auto& sib = p->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), &r->transform()), sib.end());
            r->transform().parent_ = nullptr;
        }
    }
    deleteSubtrees(roots);
    compact();
}

void World::componentAttached(Component& c) {
    if (!c.type_) c.type_ = Registry::instance().find(typeid(c));
    if (auto* b = dynamic_cast<Behaviour*>(&c)) behaviours_.push_back(b);
    // Staged components wait for commitStaged to make their first calls.
    if (!c.owner_->staged_) refreshComponent(c, c.owner_->activeInHierarchy());
}

// Compares the wanted state with the flags and makes only the missing calls, so repeating it
// without a change does nothing. Each flag is set before its call, which keeps a nested refresh
// from making the same call twice.
void World::refreshComponent(Component& c, bool objectLive) {
    // A component about to go isn't woken or enabled any more, but one that is enabled may still
    // pass to get its onDisable.
    if (c.destroyRequested() && !c.enableCalled_) return;
    // Depends on the object alone: a disabled component on an active object is awakened too.
    if (objectLive && !c.awakened_) {
        c.awakened_ = true;
        c.awake();
    }
    // Worked out after awake, so a component that disables itself there gets no onEnable.
    bool live = objectLive && c.enabled_ && c.owner_ && !c.owner_->staged_;
    if (live && !c.enableCalled_) {
        c.enableCalled_ = true;
        c.onEnable();
        // Start is queued once in a behaviour's life; enabling it again after it has started adds
        // nothing.
        if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->started_ && !b->startQueued_) {
            b->startQueued_ = true;
            pendingStarts_.push_back(b);
        }
    } else if (!live && c.enableCalled_) {
        c.enableCalled_ = false;
        c.onDisable();
    }
}

void World::refresh(GameObject& root) {
    if (root.staged_) return;
    // Parents before children, components in order: the order of the calls is the scene's order.
    std::vector<GameObject*> all;
    collectSubtree(root, all);
    for (GameObject* o : all) {
        // Read anew for each object, because a call on an earlier one may have switched it off.
        bool live = o->activeInHierarchy() && !o->destroyRequested();
        // Components added during a call are picked up by index.
        for (std::size_t i = 0; i < o->components_.size(); ++i) refreshComponent(*o->components_[i], live);
    }
}

void World::runPendingStarts() {
    // The size is checked on every turn, so behaviours queued by a start call get their own start
    // in the same pass.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Behaviour* b = pendingStarts_[i];
        if (!b) continue;
        b->startQueued_ = false;
        if (b->started_) continue;
        if (!b->enableCalled_) continue;  // disabled before its start: queued again when enabled
        // Set before the call, so disabling and enabling inside start doesn't queue a second one.
        b->started_ = true;
        b->start();
    }
    pendingStarts_.clear();
}

// Without an engine, the time last passed to processDestroyQueue serves as the clock.
double World::pendingTime() const { return engine_ ? engine_->time().time() : now_; }

// Only an immediate request raises the flag, so an object with a delay stays findable until it is
// due. Asked at time 10 with a delay of 2.5, it is due at 12.5. A negative delay counts as zero.
void World::destroy(GameObject& obj, float delaySeconds) {
    if (delaySeconds <= 0) obj.destroyRequested_ = true;
    destroyQueue_.push_back({obj.life(), &obj, true, pendingTime() + std::max(0.0f, delaySeconds)});
}

void World::destroy(Component& c, float delaySeconds) {
    if (delaySeconds <= 0) c.destroyRequested_ = true;
    destroyQueue_.push_back({c.life(), &c, false, pendingTime() + std::max(0.0f, delaySeconds)});
}

void World::processDestroyQueue(double now) {
    now_ = now;
    // Destructions requested by onDestroy calls run in the same pass.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        // Copied because the calls below may add requests and move the queue's storage.
        PendingDestroy d = destroyQueue_[i];
        // The target has already been deleted, by an earlier request or along with its parent. The
        // shared Life outlives it, so this can be checked without touching the target.
        if (!d.life->alive) {
            destroyQueue_[i].target = nullptr;
            continue;
        }
        // The small tolerance absorbs rounding in the sum of time and delay.
        if (d.due > now + 1e-9) continue;
        // A null target marks the entry as handled, for the removal after the loop.
        destroyQueue_[i].target = nullptr;
        if (d.isObject)
            destroyImmediate(*static_cast<GameObject*>(d.target));
        else
            destroyImmediate(*static_cast<Component*>(d.target));
    }
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [](const PendingDestroy& d) { return d.target == nullptr; }),
                        destroyQueue_.end());
    compact();
}

// Disables the whole subtree before the first onDestroy, so no onDestroy runs while a neighbour in
// it is still enabled. Components that were never awakened get no onDestroy, and clearing the
// flags first makes a second call harmless.
void World::callDisableAndDestroy(GameObject& obj) {
    std::vector<GameObject*> all;
    collectSubtree(obj, all);
    for (GameObject* o : all)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.enableCalled_) {
                c.enableCalled_ = false;
                c.onDisable();
            }
        }
    for (GameObject* o : all)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.awakened_) {
                c.awakened_ = false;
                c.onDestroy();
            }
        }
}

void World::forgetBehaviour(Behaviour* b) { forgetBehaviours({b}); }

void World::forgetBehaviours(const std::unordered_set<Behaviour*>& gone) {
    if (gone.empty()) return;
    // The listener runs while the behaviours still exist, so it may read them.
    if (behaviourGone_)
        for (Behaviour* b : gone) behaviourGone_(*b);
    // One pass over the lists however many go: a scene unload drops them all at once.
    for (auto& p : behaviours_)
        if (p && gone.count(p)) p = nullptr;
    for (auto& p : pendingStarts_)
        if (p && gone.count(p)) p = nullptr;
    needsCompact_ = true;
}

void World::deleteSubtree(GameObject& obj) { deleteSubtrees({&obj}); }

// Frees whole subtrees without lifecycle calls, which callers make beforehand if they want them.
// Each root must already be detached from any parent that stays.
void World::deleteSubtrees(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    for (GameObject* r : roots) collectSubtree(*r, all);
    std::unordered_set<Behaviour*> gone;
    for (GameObject* o : all)
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) gone.insert(b);
    // Must come before the components are freed, since the lists hold plain pointers to them.
    forgetBehaviours(gone);
    // All components go before the first object is freed, so a component's destructor still finds
    // its owner and the others.
    for (GameObject* o : all) o->components_.clear();
    std::unordered_set<GameObject*> doomed(all.begin(), all.end());
    for (auto& up : objects_)
        if (up && doomed.count(up.get())) up.reset();
    needsCompact_ = true;
}

void World::destroyImmediate(GameObject& obj) {
    obj.destroyRequested_ = true;
    callDisableAndDestroy(obj);
    // Detached after the calls, so onDisable and onDestroy still see the parent.
    if (Transform* p = obj.transform().parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &obj.transform()), sib.end());
        obj.transform().parent_ = nullptr;
    }
    deleteSubtree(obj);
}

void World::destroyImmediate(Component& c) {
    c.destroyRequested_ = true;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.onDisable();
    }
    if (c.awakened_) {
        c.awakened_ = false;
        c.onDestroy();
    }
    GameObject& o = *c.owner_;
    // Has to precede the erase below, which deletes the component.
    if (auto* b = dynamic_cast<Behaviour*>(&c)) forgetBehaviour(b);
    auto& v = o.components_;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const std::unique_ptr<Component>& p) { return p.get() == &c; }),
            v.end());
}

void World::compact() {
    // Waits while forEachLiveBehaviour is running: it works with a fixed count, and shrinking
    // behaviours_ would take it past the end. The flag stays set for a later call.
    if (!needsCompact_ || iterating_ > 0) return;
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    needsCompact_ = false;
}

// Marks the root even when given a child, because unloadScene decides by root.
void World::dontDestroyOnLoad(GameObject& obj) { obj.transform().root().gameObject().survives_ = true; }

void World::unloadScene() {
    std::vector<GameObject*> doomed;
    for (auto& o : objects_)
        if (o && !o->transform().parent() && !o->survives_ && !o->staged_) doomed.push_back(o.get());
    // All roots get their closing calls before any is deleted, so an onDestroy can still reach
    // objects under another root.
    for (GameObject* o : doomed) {
        o->destroyRequested_ = true;
        callDisableAndDestroy(*o);
    }
    deleteSubtrees(doomed);
    compact();
}

// A plain name matches at any depth, and the oldest active object wins. With a slash the first
// part must name a root: "A/B/C" starts at root A and follows B, then C. If the object found is
// inactive, the next root called A is tried.
GameObject* World::find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (auto& o : objects_)
            if (o && !o->staged_ && !o->destroyRequested() && o->name() == nameOrPath && o->activeInHierarchy())
                return o.get();
        return nullptr;
    }
    std::string_view first = nameOrPath.substr(0, slash);
    for (auto& o : objects_) {
        if (!o || o->staged_ || o->transform().parent() || o->name() != first) continue;
        if (Transform* t = o->transform().find(nameOrPath.substr(slash + 1)))
            if (t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o && !o->staged_ && !o->destroyRequested() && o->tag() == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->staged_ && !o->destroyRequested() && o->tag() == tag && o->activeInHierarchy())
            out.push_back(o.get());
    return out;
}

// Goes by creation order, so the oldest object of that name is returned.
GameObject* World::findIncludingInactive(std::string_view name) const {
    for (auto& o : objects_)
        if (o && !o->staged_ && !o->destroyRequested() && o->name() == name) return o.get();
    return nullptr;
}

// Also returns staged objects and those waiting for destruction.
GameObject* World::findById(std::uint64_t id) const {
    for (auto& o : objects_)
        if (o && o->id() == id) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->staged_ && !o->transform().parent()) out.push_back(o.get());
    return out;
}

GameObject* World::mainCamera() const { return findWithTag("MainCamera"); }

// Inactive objects count; staged ones and emptied slots don't.
std::size_t World::objectCount() const {
    std::size_t n = 0;
    for (auto& o : objects_)
        if (o && !o->staged_) ++n;
    return n;
}

}  // namespace vt
