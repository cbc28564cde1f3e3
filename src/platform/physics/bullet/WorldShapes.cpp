// Bullet shapes from collider fields, and a body's mass distribution.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/Pose.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace vt::physics_detail {

namespace {

// Keeps flat or zero-sized colliders from collapsing: a box of size 0 ends up with a half extent
// of 0.0001 along each axis.
constexpr float kMinSize = 1e-4f;
constexpr float kPiF = 3.14159265358979f;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float component(const btVector3& v, int i) { return v[i]; }

// Largest scale across the two axes other than `axis`.
float radialScale(const btVector3& s, int axis) {
    // For scale (1, 3, 2) and axis 1 the result is 2: the scale along the axis itself is left out.
    float m = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) m = std::max(m, component(s, i));
    return m;
}

// Bullet keeps box and cylinder margins inside the given size; a margin larger than a tenth of the
// smallest half extent would eat the shape.
void setInsideMargin(btConvexInternalShape& s, const btVector3& half, float margin) {
    // A slab with half extents (1, 0.02, 1) gets a margin of at most 0.002, whatever the settings
    // ask for.
    float safe = 0.1f * std::min({half.x(), half.y(), half.z()});
    s.setMargin(std::min(margin, safe));
}

}  // namespace

// Builds the shape anew from the collider's fields, with the object's scale baked into its sizes.
// onBody picks the margin and forces meshes to be convex. On failure it logs the reason, returns
// false and leaves r.shape null, so callers must check before using it. The volume set here is
// what computeMass weighs colliders by.
bool WorldImpl::buildShape(ColliderRec& r, bool onBody) {
    // The shape goes first because a mesh shape points into both the triangle mesh and the edge
    // information.
    r.shape.reset();
    r.mesh.reset();
    r.edgeInfo.reset();
    r.shapeStale = false;
    Collider& c = *r.comp;
    r.kind = c.shapeKind();
    ChainPose cp = chainPose(r.object->transform(), nullptr, c.center);
    const btVector3 s = cp.scale;
    r.shapeScale = s;
    const float margin = onBody ? settings.margin : settings.staticMargin;
    // Returns false itself, so every check below can log and leave in one statement.
    auto fail = [&](const std::string& why) {
        engine.log().write("PHYSICS: " + std::string(c.typeName()) + " on '" + r.object->path() + "': " + why +
                           "; the collider does nothing");
        return false;
    };
    if (!finite(c.center)) return fail("center is not a finite number");

    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        if (!finite(box->size)) return fail("size is not finite");
        // Negative sizes count as positive ones. Size (2, -1, 1) under scale (1, 2, 1) gives half
        // extents of (1, 1, 0.5).
        btVector3 half(std::fabs(box->size.x) * s.x(), std::fabs(box->size.y) * s.y(), std::fabs(box->size.z) * s.z());
        half = half * 0.5f;
        half.setMax(btVector3(kMinSize, kMinSize, kMinSize));
        auto shape = std::make_unique<btBoxShape>(half);
        setInsideMargin(*shape, half, margin);
        r.volume = 8 * half.x() * half.y() * half.z();
        r.shape = std::move(shape);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
        if (!std::isfinite(sphere->radius)) return fail("radius is not finite");
        // A sphere cannot be stretched, so the largest scale wins: radius 0.5 under (1, 2, 1)
        // becomes 1.
        float rad = std::max(kMinSize, std::fabs(sphere->radius) * std::max({s.x(), s.y(), s.z()}));
        r.shape = std::make_unique<btSphereShape>(rad);
        r.volume = 4.0f / 3.0f * kPiF * rad * rad * rad;
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        if (!std::isfinite(cap->radius) || !std::isfinite(cap->height)) return fail("radius or height is not finite");
        // Checked before the value is used to index the scale.
        if (cap->direction < 0 || cap->direction > 2) return fail("direction must be 0, 1 or 2");
        int axis = cap->direction;
        float rad = std::max(kMinSize, std::fabs(cap->radius) * radialScale(s, axis));
        float h = std::fabs(cap->height) * component(s, axis);
        // The collider's height includes the round caps while Bullet wants only the straight part
        // between them. Height 2 with radius 0.5 leaves 1; height 0.8 with the same radius leaves
        // 0, which is a plain sphere of radius 0.5.
        float mid = std::max(0.0f, h - 2 * rad);
        if (axis == 0)
            r.shape = std::make_unique<btCapsuleShapeX>(rad, mid);
        else if (axis == 1)
            r.shape = std::make_unique<btCapsuleShape>(rad, mid);
        else
            r.shape = std::make_unique<btCapsuleShapeZ>(rad, mid);
        r.volume = kPiF * rad * rad * mid + 4.0f / 3.0f * kPiF * rad * rad * rad;
    } else if (auto* cyl = dynamic_cast<CylinderCollider*>(&c)) {
        if (!std::isfinite(cyl->radius) || !std::isfinite(cyl->height)) return fail("radius or height is not finite");
        if (cyl->direction < 0 || cyl->direction > 2) return fail("direction must be 0, 1 or 2");
        int axis = cyl->direction;
        float rad = std::max(kMinSize, std::fabs(cyl->radius) * radialScale(s, axis));
        float h = std::max(kMinSize, std::fabs(cyl->height) * component(s, axis));
        btVector3 half(rad, rad, rad);
        // Bullet takes a cylinder as half extents, with the radius on both cross axes, so the
        // class chosen below has to match the axis that carries the height.
        half[axis] = h * 0.5f;
        std::unique_ptr<btCylinderShape> shape;
        if (axis == 0)
            shape = std::make_unique<btCylinderShapeX>(half);
        else if (axis == 1)
            shape = std::make_unique<btCylinderShape>(half);
        else
            shape = std::make_unique<btCylinderShapeZ>(half);
        setInsideMargin(*shape, half, margin);
        r.shape = std::move(shape);
        r.volume = kPiF * rad * rad * h;
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) {
        if (mesh->vertices.empty()) return fail("no vertices");
        for (Vec3 v : mesh->vertices)
            if (!finite(v)) return fail("a vertex is not finite");
        // Bullet's triangle mesh shape is for things that do not move, so a mesh on a body becomes
        // a hull whether or not it is marked convex. Triggers do too.
        bool hull = mesh->convex || onBody || c.isTrigger;
        if (!mesh->convex && (onBody || c.isTrigger))
            engine.log().write("PHYSICS: MeshCollider on '" + r.object->path() +
                               "' is not convex but moves or is a trigger; using its convex hull");
        auto scaled = [&](Vec3 v) { return btVector3(v.x * s.x(), v.y * s.y(), v.z * s.z()); };
        if (hull) {
            auto shape = std::make_unique<btConvexHullShape>();
            // Passing false puts off the bounds update, which would otherwise run for every point;
            // the single recalcLocalAabb call afterwards covers them all.
            for (Vec3 v : mesh->vertices) shape->addPoint(scaled(v), false);
            shape->recalcLocalAabb();
            shape->setMargin(margin);
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 e = hi - lo;
            // The volume of the bounding box, margin included, not of the hull itself. A round or
            // pointed hull therefore weighs more in computeMass than a sphere or capsule of the
            // same real volume.
            r.volume = std::max(kMinSize, e.x() * e.y() * e.z());
            r.shape = std::move(shape);
        } else {
            const auto& tri = mesh->triangles;
            if (tri.size() % 3 != 0)
                return fail("triangles holds " + std::to_string(tri.size()) + " indices, not a multiple of 3");
            const int n = static_cast<int>(mesh->vertices.size());
            r.mesh = std::make_unique<btTriangleMesh>();
            for (std::size_t i = 0; i < tri.size(); i += 3) {
                int a = tri[i], b = tri[i + 1], d = tri[i + 2];
                // Every index is checked before it reaches the vertex array, and one bad triangle
                // rejects the whole mesh.
                if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n)
                    return fail("triangle " + std::to_string(i / 3) + " has an index outside the vertices");
                r.mesh->addTriangle(scaled(mesh->vertices[static_cast<std::size_t>(a)]),
                                    scaled(mesh->vertices[static_cast<std::size_t>(b)]),
                                    scaled(mesh->vertices[static_cast<std::size_t>(d)]));
            }
            if (r.mesh->getNumTriangles() == 0) return fail("no triangles");
            // The shape refers to the triangles in r.mesh without copying them, so the mesh has to
            // live as long as the shape.
            auto shape = std::make_unique<btBvhTriangleMeshShape>(r.mesh.get(), true);
            shape->setMargin(margin);
            // Stores how neighbouring triangles meet, which lets contacts on inner edges be told
            // from real corners. The shape keeps a pointer to this map, so the record owns both.
            r.edgeInfo = std::make_unique<btTriangleInfoMap>();
            btGenerateInternalEdgeInfo(shape.get(), r.edgeInfo.get());
            // This branch is only reached for a collider that is not on a body, so it has no part
            // in any mass.
            r.volume = 0;
            r.shape = std::move(shape);
        }
    } else {
        return fail("unknown collider type");
    }
    // Leads from a Bullet shape back to its record, which must therefore stay at the same address
    // while the shape is in use.
    r.shape->setUserPointer(&r);
    return true;
}

// Uniform density over the solid colliders: the centre of mass is their volume-weighted centre,
// the inertia the sum of theirs about it (only the diagonal is kept: the body's axes are the
// object's).
void WorldImpl::computeMass(BodyRec& b) {
    Rigidbody& c = *b.comp;
    b.autoCom = c.automaticCenterOfMass;
    b.comField = c.centerOfMass;
    float total = 0;
    for (ColliderRec* s : b.solids) total += s->volume;
    auto weight = [&](ColliderRec* s) {
        // The weights add up to 1: volumes 3 and 1 give 0.75 and 0.25. If the total is zero, every
        // collider gets an equal share.
        return total > 0 ? s->volume / total : 1.0f / static_cast<float>(b.solids.size());
    };
    btVector3 com(0, 0, 0);
    // A centre set by hand is scaled like any local point. The inertia below is then taken about
    // that point, not about the true centre of the volumes.
    if (!c.automaticCenterOfMass) {
        Vec3 ls = b.object->transform().lossyScale();
        com = btVector3(c.centerOfMass.x * ls.x, c.centerOfMass.y * ls.y, c.centerOfMass.z * ls.z);
    } else {
        for (ColliderRec* s : b.solids) com += s->inObject.getOrigin() * weight(s);
    }
    b.com = com;
    // Leaving here also means that weight() is never asked to share among zero colliders.
    if (b.solids.empty()) {
        b.unitInertia = btVector3(0.1f, 0.1f, 0.1f);  // a 0.5 m ball of 1 kg
        return;
    }
    btVector3 diag(0, 0, 0);
    for (ColliderRec* s : b.solids) {
        float m = weight(s);
        btVector3 local(0, 0, 0);
        // The inertia of this collider's share of a 1 kg body, along the shape's own axes.
        s->shape->calculateLocalInertia(m, local);
        const btMatrix3x3& R = s->inObject.getBasis();
        btVector3 d = s->inObject.getOrigin() - com;
        for (int j = 0; j < 3; ++j) {
            float rotated = 0;
            // Gives the diagonal of the inertia after turning it into the object's axes. A quarter
            // turn about Z changes (1, 2, 3) into (2, 1, 3).
            for (int k = 0; k < 3; ++k) rotated += R[j][k] * R[j][k] * local[k];
            // The parallel axis rule: mass away from the centre resists turning about the axes it
            // is far from. A share of 0.5 at offset (2, 0, 0) adds nothing about X and 2 about
            // both Y and Z.
            diag[j] += rotated + m * (d.length2() - d[j] * d[j]);
        }
    }
    // Since the shares add up to 1, this is the inertia for 1 kg and has to be multiplied by the
    // body's mass.
    b.unitInertia = diag;
}

}  // namespace vt::physics_detail
