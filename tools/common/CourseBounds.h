#pragma once
// Where a loaded course's solid things are, in world space, from the physics world's own shapes
// (a mesh collider's bounds are its triangles', wherever its object's origin is).
#include "platform/loop/Engine.h"

namespace tools {

struct Box2 {
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    bool empty() const { return x0 > x1; }
};

struct CourseBounds {
    Box2 all;             // every static solid collider
    float lowestTop = 0;  // the lowest top surface among them
};

// Needs one physics step since the colliders were made.
CourseBounds courseBounds(vt::Engine& engine);

}  // namespace tools
