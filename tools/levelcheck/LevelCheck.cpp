/*
 * Loads a level into a headless engine, lets physics place its colliders and turns each broken
 * level rule into one line of text. Both public checks end in checkEntry, which wraps the level as
 * a one-object scene and hands the running engine to checkLoaded. There the object tree is
 * flattened once; the tag check fills a map of uniquely tagged objects that the order check reads,
 * so it has to run first. The solid colliders gathered after the step feed the overlap and spawn
 * checks, whose shape tests run in a separate Bullet world. Those records hold raw pointers into
 * the engine and must not outlive it.
 */
#include "LevelCheck.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "HeadlessWorld.h"
#include "LevelFiles.h"
#include "gameplay/LevelContent.h"
#include "gameplay/MayOverlap.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/WorldImpl.h"
#include "platform/scene/SceneManager.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using vt::GameObject;

std::string fmt1(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

// Two decimals, for depths and heights: the tolerances go down to 0.05 m, which one decimal could
// not show.
std::string fmt2(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

// Parents come before their children and o itself comes first; duplicate tags are later listed in
// this order.
void collect(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (vt::Transform* c : o.transform().children()) collect(c->gameObject(), out);
}

// The query is by the base class, so a component of whatever type makes the object a piece rather
// than a folder.
bool hasComponents(const GameObject& o) { return !o.getComponents<vt::Component>().empty(); }

// The piece an object belongs to: the level root's child above it, or, when that child is a
// folder (no components), the folder's child above it, and so on.
GameObject* pieceOf(GameObject& o, GameObject& root) {
    // Built from the bottom up, so the root's direct child ends up last.
    std::vector<GameObject*> chain;  // o up to (not including) root
    for (GameObject* p = &o; p && p != &root;
         p = p->transform().parent() ? &p->transform().parent()->gameObject() : nullptr)
        chain.push_back(p);
    // Only the root itself gives an empty chain; its own colliders then form a piece named after
    // the root.
    if (chain.empty()) return &root;
    // Read backwards, from the root's side down. For root/Props/Crate/Lid, with components on
    // Crate but none on Props, the chain is Lid, Crate, Props: Props is passed over and Crate is
    // the piece. If nothing on the way has components, the last entry, o itself, is returned.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (hasComponents(**it) || std::next(it) == chain.rend()) return *it;
    return chain.front();
}

// Ground is inherited: the tag or the layer on the object or on an ancestor, up to and including
// the root, is enough. With a negative groundLayer only the tag counts.
bool isGround(GameObject& o, GameObject& root, int groundLayer) {
    for (GameObject* p = &o; p; p = p->transform().parent() ? &p->transform().parent()->gameObject() : nullptr) {
        if (p->compareTag("Ground") || (groundLayer >= 0 && p->layer() == groundLayer)) return true;
        if (p == &root) break;
    }
    return false;
}

// Marking a folder or a piece exempts everything below it, and a mark on the root exempts the
// whole level.
bool mayOverlap(GameObject& o, GameObject& root) {
    for (GameObject* p = &o; p; p = p->transform().parent() ? &p->transform().parent()->gameObject() : nullptr) {
        if (p->getComponent<MayOverlap>()) return true;
        if (p == &root) break;
    }
    return false;
}

// The trigger may sit on a child of the tagged object, not just on the object itself.
bool hasTrigger(GameObject& o) {
    for (auto* c : o.getComponentsInChildren<vt::Collider>(true))
        if (c->isTrigger) return true;
    return false;
}

// A solid collider of the level, as placed after one physics step.
struct Solid {
    GameObject* object;
    // The unit of the overlap check: two colliders with the same piece are never tested against
    // each other.
    GameObject* piece;
    // Borrowed from the physics record, which has to stay alive while this is used.
    const btCollisionShape* shape;
    btTransform pose;
    btVector3 lo, hi;  // world bounds
    bool ground;
    bool mayOverlap;
};

// Bullet reports contact points one by one, with a negative distance for penetration. Starting at
// 0 means that shapes which are apart or just touch leave both fields as they were.
struct DeepestContact : btCollisionWorld::ContactResultCallback {
    float deepest = 0;  // most negative distance seen
    btVector3 where{0, 0, 0};
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() < deepest) {
            deepest = cp.getDistance();
            where = cp.getPositionWorldOnB();
        }
        return 0;
    }
};

// Collision queries outside the game's world, so its filters and callbacks play no part.
class Prober {
public:
    Prober() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {}
    // The deepest interpenetration of two shapes (<= 0), and where.
    float penetration(const btCollisionShape* a, const btTransform& pa, const btCollisionShape* b,
                      const btTransform& pb, btVector3* where) {
        // This return leaves `where` untouched, so callers give it a value beforehand.
        if (a->isConcave() && b->isConcave()) return 0;  // Bullet has no mesh-mesh test
        btCollisionObject oa, ob;
        oa.setCollisionShape(const_cast<btCollisionShape*>(a));
        oa.setWorldTransform(pa);
        ob.setCollisionShape(const_cast<btCollisionShape*>(b));
        ob.setWorldTransform(pb);
        DeepestContact cb;
        // The two objects are passed directly and never added to world_, so the broadphase does
        // not see them and nothing has to be removed before they go out of scope.
        world_.contactPairTest(&oa, &ob, cb);
        if (where) *where = cb.where;
        return cb.deepest;
    }

private:
    // Declaration order matters: members are constructed from top to bottom, and world_ takes
    // pointers to the three above it. Being last, it is also destroyed first, while they still
    // exist.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
};

// A cheap test before the exact one: the boxes are apart if a gap shows on one axis. Equal edges
// count as meeting, so touching pieces still go on to the exact test.
bool boundsMeet(const Solid& a, const Solid& b) {
    for (int i = 0; i < 3; ++i)
        if (a.hi[i] < b.lo[i] || b.hi[i] < a.lo[i]) return false;
    return true;
}

std::vector<Solid> solidsOf(vt::Engine& engine, GameObject& root, const std::set<GameObject*>& inLevel) {
    std::vector<Solid> out;
    auto* physics = engine.service<vt::PhysicsWorld>();
    if (!physics) return out;
    const int groundLayer = engine.layers().index("Ground");
    for (auto& rp : physics->impl().colliders) {
        const vt::physics_detail::ColliderRec& r = *rp;
        // Leaves out records that are dead, incomplete or not yet placed. A trigger is recognised
        // by either the physics record or the component's own flag.
        if (r.dead || !r.comp || !r.shape || !r.placed || r.trigger || r.comp->isTrigger) continue;
        GameObject* o = &r.comp->gameObject();
        // The engine's collider list covers the whole world, so anything outside the level's tree
        // is dropped here.
        if (!inLevel.count(o)) continue;
        // A collider with its own collision object in the world has its pose there. One that
        // belongs to a rigid body gets the body's centre-of-mass transform combined with its local
        // offset. If neither is in the world, there is no pose to test and the collider is
        // skipped.
        btTransform pose;
        if (r.co && r.inWorld)
            pose = r.co->getWorldTransform();
        else if (r.body && r.body->rb && r.body->inWorld)
            pose = r.body->rb->getCenterOfMassTransform() * r.local;
        else
            continue;
        Solid s{
            o, pieceOf(*o, root), r.shape.get(), pose, {}, {}, isGround(*o, root, groundLayer), mayOverlap(*o, root)};
        // Fills the bounds left empty in the initialiser above; boundsMeet depends on them.
        r.shape->getAabb(pose, s.lo, s.hi);
        out.push_back(s);
    }
    return out;
}

// Reports missing, repeated and forbidden tags. Only a tag found exactly once enters `marks`, so
// the order check never has to choose between duplicates.
void checkTags(const std::vector<GameObject*>& all, const std::string& label, std::vector<std::string>& out,
               std::map<std::string, GameObject*>& marks) {
    for (const char* tag : {"star1", "star2", "star3", "Finish"}) {
        std::vector<GameObject*> found;
        for (GameObject* o : all)
            if (o->compareTag(tag)) found.push_back(o);
        if (found.empty()) {
            out.push_back(label + ": no object tagged \"" + tag + "\"");
        } else if (found.size() > 1) {
            std::string names;
            for (GameObject* o : found) names += (names.empty() ? "" : ", ") + o->path();
            out.push_back(label + ": " + std::to_string(found.size()) + " objects tagged \"" + tag + "\" (" + names +
                          "), one expected");
        } else {
            // Stored before the trigger test, so the position of a mark without a trigger is still
            // checked.
            marks[tag] = found.front();
            if (!hasTrigger(*found.front()))
                out.push_back(label + ": \"" + tag + "\" (" + found.front()->path() +
                              ") has no trigger collider, so the bike cannot reach it");
        }
    }
    for (const char* tag : {"BikeBody", "OurPlayer", "Player"})
        for (GameObject* o : all)
            if (o->compareTag(tag))
                out.push_back(label + ": object tagged \"" + tag + "\" (" + o->path() +
                              ") in the level; the bike is not part of a level");
}

void checkOrder(const std::vector<GameObject*>& all, const std::map<std::string, GameObject*>& marks,
                const std::string& label, std::vector<std::string>& out) {
    constexpr float kAhead = 1.5f;  // past the bike's own length
    auto finishIt = marks.find("Finish");
    // Without a single finish the limit is 1e30, far beyond level coordinates, so the stars and
    // signals are still checked against the spawn alone.
    const float finishX = finishIt != marks.end() ? finishIt->second->transform().position().x : 1e30f;
    if (finishIt != marks.end() && finishX <= kAhead)
        out.push_back(label + ": the finish is at x " + fmt1(finishX) + ", not ahead of the spawn at x 0");
    for (const char* tag : {"star1", "star2", "star3"}) {
        auto it = marks.find(tag);
        // checkTags has already reported a star that is missing or repeated.
        if (it == marks.end()) continue;
        const float x = it->second->transform().position().x;
        // At most one line per star. With the finish at x 80, a star at 1.5 is not ahead of the
        // spawn and one at 80 is not before the finish; 1.6 passes.
        if (x <= kAhead)
            out.push_back(label + ": \"" + tag + "\" is at x " + fmt1(x) + ", not ahead of the spawn at x 0");
        else if (x >= finishX)
            out.push_back(label + ": \"" + tag + "\" is at x " + fmt1(x) + ", not before the finish at x " +
                          fmt1(finishX));
    }
    for (GameObject* o : all) {
        if (!o->compareTag("signal")) continue;
        const float x = o->transform().position().x;
        // Signals need only be past x 0, without the kAhead margin the stars have. The finish is
        // left out of the message when finishX is the 1e30 placeholder.
        if (x <= 0 || x >= finishX)
            out.push_back(label + ": signal " + o->path() + " is at x " + fmt1(x) +
                          ", not between the spawn and the finish" +
                          (finishX < 1e29f ? " at x " + fmt1(finishX) : std::string()));
    }
}

// Tests each pair of solids once, with the cheap exclusions and the bounds test ahead of the
// costly shape test.
void checkOverlaps(const std::vector<Solid>& solids, float tolerance, const std::string& label,
                   std::vector<std::string>& out) {
    Prober prober;
    std::set<std::pair<GameObject*, GameObject*>> reported;
    for (std::size_t i = 0; i < solids.size(); ++i) {
        const Solid& a = solids[i];
        if (a.ground || a.mayOverlap) continue;
        for (std::size_t j = i + 1; j < solids.size(); ++j) {
            const Solid& b = solids[j];
            if (b.ground || b.mayOverlap || a.piece == b.piece || !boundsMeet(a, b)) continue;
            // Ordered by address, so (A, B) and (B, A) give the same key.
            auto key = std::minmax(a.piece, b.piece);
            if (reported.count(key)) continue;
            btVector3 where(0, 0, 0);
            float d = prober.penetration(a.shape, a.pose, b.shape, b.pose, &where);
            // With a tolerance of 0.05, a distance of -0.03 passes and -0.08 is reported as 0.08
            // m. Only a reported pair is remembered, so pieces whose first colliders merely touch
            // are still tested through their other colliders. The depth given belongs to the first
            // pair over the tolerance, not necessarily the deepest.
            if (d < -tolerance) {
                reported.insert(key);
                std::string first = a.piece->path(), second = b.piece->path();
                // Sorted by path, so the wording does not depend on collider order or addresses.
                if (second < first) std::swap(first, second);
                out.push_back(label + ": pieces " + first + " and " + second + " overlap by " + fmt2(-d) + " m at x " +
                              fmt1(where.x()) + ", y " + fmt1(where.y()) +
                              " (mark one with MayOverlap if that is meant)");
            }
        }
    }
}

void checkSpawn(vt::Engine& engine, const std::vector<Solid>& solids, const LevelCheckOptions& options,
                const std::string& label, std::vector<std::string>& out) {
    // Where the bike and rider stand at the origin, facing +x: wheels about 0.7 m either side.
    constexpr float kWheelX = 0.7f;
    // Bullet takes half extents: centred at y 1.05, the box spans y 0.25 to 1.85 and x -1 to 1.
    // Level ground at y 0 therefore stays clear of it.
    btBoxShape bikeSpace(btVector3(1.0f, 0.8f, 0.4f));
    btTransform bikePose(btQuaternion::getIdentity(), btVector3(0, 1.05f, 0));
    Prober prober;
    // Ground and MayOverlap pieces are not exempt here: anything solid in this space blocks the
    // bike.
    for (const Solid& s : solids) {
        btVector3 where(0, 0, 0);
        if (prober.penetration(&bikeSpace, bikePose, s.shape, s.pose, &where) < -0.01f) {
            out.push_back(label + ": the spawn at the origin is blocked by " + s.object->path());
            // One blocker is enough for the report; the ground under the wheels is still checked
            // below.
            break;
        }
    }
    auto* physics = engine.service<vt::PhysicsWorld>();
    if (!physics) return;
    // Each ray starts at y 0.5 and reaches down to -49.5. Triggers are ignored, so a star's volume
    // cannot pass for ground. With a tolerance of 0.1, a hit at y -0.05 passes and one at y 0.3 is
    // reported; the first bad wheel ends the check.
    for (float x : {-kWheelX, kWheelX}) {
        auto hit = physics->raycast({x, 0.5f, 0}, {0, -1, 0}, 50.0f, vt::kAllLayers, vt::QueryTriggers::Ignore);
        if (!hit) {
            out.push_back(label + ": no ground under the spawn at x " + fmt1(x));
            return;
        }
        if (std::fabs(hit->point.y) > options.spawnGroundTolerance) {
            out.push_back(label + ": the ground under the spawn at x " + fmt1(x) + " is at y " + fmt2(hit->point.y) +
                          ", not at y 0");
            return;
        }
    }
}

// Runs the checks on a level already loaded. The frame below lasts one and a half fixed steps:
// enough for one step, too short for two.
std::vector<std::string> checkLoaded(vt::Engine& engine, const std::string& label, const LevelCheckOptions& options) {
    std::vector<std::string> out;
    auto roots = engine.world().roots();
    if (roots.empty()) return {label + ": the level holds no object"};
    // Only the first root is taken as the level; objects under another root are not checked.
    GameObject& root = *roots.front();
    // One physics step places every collider where the level puts it.
    engine.frame(engine.time().fixedDeltaTime() * 1.5f);
    std::vector<GameObject*> all;
    collect(root, all);
    std::set<GameObject*> inLevel(all.begin(), all.end());
    std::map<std::string, GameObject*> marks;
    checkTags(all, label, out, marks);
    checkOrder(all, marks, label, out);
    auto solids = solidsOf(engine, root, inLevel);
    checkOverlaps(solids, options.overlapTolerance, label, out);
    checkSpawn(engine, solids, options, label, out);
    return out;
}

std::vector<std::string> checkEntry(const vt::Json& entry, const std::string& label, const LevelCheckOptions& options) {
    HeadlessWorld hw(options.contentDir);
    std::string error;
    if (!hw.ok(error)) return {label + ": cannot start the engine: " + error};
    // The scene loader expects a list of objects, so the level becomes the only one in a scene
    // made up here.
    vt::Json scene = {{"name", "levelcheck"}, {"objects", vt::Json::array({entry})}};
    if (!hw.engine().scenes().loadJsonNow(scene, label, &error)) {
        // The loader's line names the file it was reading; say which level it came from.
        if (error.rfind(label, 0) != 0) error = label + ": " + error;
        return {error};
    }
    return checkLoaded(hw.engine(), label, options);
}

}  // namespace

// Result index and child index stay equal, because a child without LevelContent still adds an
// empty string. An empty result can also mean a list without children, so callers look at `error`
// to tell a failure.
std::vector<std::string> gameplayLevelList(const std::string& contentDir, std::string& error) {
    std::vector<std::string> out;
    HeadlessWorld hw(contentDir);
    if (!hw.ok(error)) return out;
    const int index = hw.engine().scenes().indexOf("scene2");
    if (index < 0) {
        error = "no gameplay scene \"scene2\" in the build list";
        return out;
    }
    if (!hw.engine().scenes().loadNow(index, &error)) return out;
    GameObject* list = hw.engine().world().findIncludingInactive("LevelsToEnable");
    if (!list) {
        error = "the gameplay scene has no LevelsToEnable";
        return out;
    }
    for (vt::Transform* c : list->transform().children()) {
        auto* content = c->gameObject().getComponent<LevelContent>();
        out.push_back(content ? content->file : std::string());
    }
    return out;
}

std::vector<std::string> checkLevelFile(const std::string& file, const LevelCheckOptions& options) {
    vt::Json entry;
    std::string error;
    // Without an entry there is nothing to load, so this error is the whole result.
    if (!levelEntry(file, options.contentDir, entry, error)) return {error};
    std::vector<std::string> out = checkEntry(entry, file, options);
    // A level file of the game must be one the gameplay scene builds.
    const std::string rel = entry.value("template", std::string());
    const int n = levelNumber(file);
    // The rfind at position 0 is a prefix test. Only a numbered level loaded from levels/ has a
    // place in the gameplay scene; other files skip this part.
    if (rel.rfind("levels/", 0) == 0 && n >= 1) {
        // The gameplay scene is the same for every level of one run: load it once.
        static std::map<std::string, std::pair<std::vector<std::string>, std::string>> lists;
        // A failed load is stored with its error too, so it is not tried again for each further
        // level.
        auto it = lists.find(options.contentDir);
        if (it == lists.end()) {
            std::string listError;
            auto l = gameplayLevelList(options.contentDir, listError);
            it = lists.emplace(options.contentDir, std::make_pair(std::move(l), std::move(listError))).first;
        }
        // Level numbers start at 1 and children at 0: for n = 7, list[6] must equal `rel`. With
        // only 5 entries the message says that child 6 does not exist.
        const auto& list = it->second.first;
        error = it->second.second;
        if (list.empty() && !error.empty())
            out.push_back(file + ": cannot check the gameplay scene: " + error);
        else if (static_cast<int>(list.size()) < n || list[static_cast<std::size_t>(n - 1)] != rel)
            out.push_back(file + ": the gameplay scene does not build it (child " + std::to_string(n - 1) +
                          " of LevelsToEnable " +
                          (static_cast<int>(list.size()) < n
                               ? "does not exist; it has " + std::to_string(list.size()) + " levels"
                               : "builds '" + list[static_cast<std::size_t>(n - 1)] + "'") +
                          ")");
    }
    return out;
}

// There is no file here, so the gameplay scene's list is not consulted.
std::vector<std::string> checkLevelJson(const vt::Json& level, const std::string& label,
                                        const LevelCheckOptions& options) {
    return checkEntry(level, label, options);
}

}  // namespace tools
