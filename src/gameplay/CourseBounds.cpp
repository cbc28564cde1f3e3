/*
 * Measures how far the ground reaches and ends the attempt when the bike's frame leaves it.
 * update() calls measure() every frame until it succeeds; from then on the bounds stay fixed, so
 * ground that is added or moved later does not count. Leaving the course sets the shared crash
 * flag, which also keeps this check from firing again, and asks GamePlayDesign to fail the level.
 */
#include "gameplay/CourseBounds.h"

#include <algorithm>
#include <cmath>

#include "gameplay/GamePlayDesign.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"
#include "riding/BodyTrigger.h"
#include "riding/Motorcycle_Controller.h"

// Returns false before the first physics step or while no solid ground collider exists, and
// update() then tries again on the next frame.
bool CourseBounds::measure() {
    auto* physics = engine().service<vt::PhysicsWorld>();
    if (!physics || physics->stepCount() == 0) return false;
    float lo = INFINITY, hi = -INFINITY, bottom = INFINITY;
    physics->forEachColliderShape([&](const vt::ColliderShapeView& v) {
        if (v.isTrigger || !v.collider || !v.collider->gameObject().compareTag("Ground")) return;
        // A mesh's points are not centred on its object: take them as they are.
        if (auto* mesh = dynamic_cast<const vt::MeshCollider*>(v.collider); mesh && !mesh->vertices.empty()) {
            const vt::Mat4 m = mesh->transform().localToWorld();
            for (const vt::Vec3& local : mesh->vertices) {
                const vt::Vec3 w = m.transformPoint(local);
                lo = std::min(lo, w.x);
                hi = std::max(hi, w.x);
                bottom = std::min(bottom, w.y);
            }
            return;
        }
        // World extents of the rotated box around the shape.
        const vt::Vec3 ax = v.rotation * vt::Vec3{1, 0, 0};
        const vt::Vec3 ay = v.rotation * vt::Vec3{0, 1, 0};
        const vt::Vec3 az = v.rotation * vt::Vec3{0, 0, 1};
        const vt::Vec3 h = v.halfExtents;
        // Each local axis adds the absolute value of its world x times its half extent. A box of
        // half extents 10 by 1 turned 30 degrees about z reaches 10 * 0.866 + 1 * 0.5 = 9.16 in x
        // and 10 * 0.5 + 1 * 0.866 = 5.87 in y.
        const float ex = std::fabs(ax.x) * h.x + std::fabs(ay.x) * h.y + std::fabs(az.x) * h.z;
        const float ey = std::fabs(ax.y) * h.x + std::fabs(ay.y) * h.y + std::fabs(az.y) * h.z;
        lo = std::min(lo, v.position.x - ex);
        hi = std::max(hi, v.position.x + ex);
        bottom = std::min(bottom, v.position.y - ey);
    });
    // Without any ground, lo and hi keep their infinities and the bounds stay unknown.
    if (!(hi >= lo)) return false;
    minX_ = lo;
    maxX_ = hi;
    minY_ = bottom;
    known_ = true;
    return true;
}

// Ground from x 0 to 300 with its lowest point at y -2 gives, with the default margins, a course
// from x -6 to 306 and down to y -10. Points exactly on a limit are still inside, and there is no
// upper limit, so a high jump is never outside.
bool CourseBounds::outside(float x, float y) const {
    return known_ && (y < minY_ - fallDepth || x < minX_ - endMargin || x > maxX_ + endMargin);
}

void CourseBounds::update() {
    if (!known_ && !measure()) return;
    Motorcycle_Controller* mc = Motorcycle_Controller::instance.get();
    vt::Rigidbody* frame = mc ? mc->body.get() : nullptr;
    if (!frame || Motorcycle_Controller::crash || Motorcycle_Controller::crashed) return;
    const vt::Vec3 p = frame->position();
    if (!outside(p.x, p.y)) return;
    vt::log().write("CourseBounds: the bike left the course at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                    "); the ground spans x " + std::to_string(minX_) + " to " + std::to_string(maxX_) + ", down to y " +
                    std::to_string(minY_));
    // Set even after the finish, while the level is failed only if the finish was not reached.
    Motorcycle_Controller::crash = true;
    if (!BodyTrigger::finish)
        if (GamePlayDesign* level = GamePlayDesign::Instance()) level->LevelFail();
}

VT_COMPONENT(CourseBounds) {
    t.field("fallDepth", &CourseBounds::fallDepth);
    t.field("endMargin", &CourseBounds::endMargin);
}
