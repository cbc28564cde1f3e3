#pragma once
// A collider from points. convex: the convex hull of the vertices (any body, or a trigger).
// Otherwise a triangle mesh (three indices per triangle), for static ground only; its internal
// edges are smoothed so that wheels do not catch on the seams between triangles. A triangle mesh
// on a moving body is used as its convex hull, with a log line.
#include <vector>

#include "platform/physics/Collider.h"

namespace vt {

class MeshCollider : public Collider {
public:
    bool convex = false;
    std::vector<Vec3> vertices;  // local space
    std::vector<int> triangles;  // unused when convex

    ShapeKind shapeKind() const override { return convex ? ShapeKind::ConvexMesh : ShapeKind::TriangleMesh; }
};

}  // namespace vt
