#pragma once
// Meshes built in code. All are centred on the origin unless said otherwise; y is up. Faces are
// flat-shaded unless `smooth`, which suits the clean low-poly look; the default segment counts are
// low on purpose (software GL pays for every triangle).
#include <memory>
#include <vector>

#include "platform/render/Mesh.h"

namespace vt::shapes {

enum class Axis { X, Y, Z };

std::shared_ptr<Mesh> box(Vec3 size = {1, 1, 1});
// A ramp rising toward +x: full height at the +x end, zero at the -x end.
std::shared_ptr<Mesh> wedge(Vec3 size = {1, 1, 1});
// Submesh 0: the side; submesh 1: the two caps (a tyre and its hub).
std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 1, int segments = 12, Axis axis = Axis::Y,
                               bool smooth = true);
std::shared_ptr<Mesh> cone(float radius = 0.5f, float height = 1, int segments = 10, Axis axis = Axis::Y);
std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 10, int rings = 6, bool smooth = false);
// Total height includes the two half-sphere ends.
std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2, int segments = 10, Axis axis = Axis::Y);
std::shared_ptr<Mesh> torus(float radius = 0.5f, float tube = 0.15f, int segments = 20, int sides = 8,
                            Axis axis = Axis::Z, bool smooth = true);
// Facing +y, `subdivisions` quads per side.
std::shared_ptr<Mesh> plane(Vec2 size = {10, 10}, int subdivisions = 1);
// A 2D outline in the x-y plane (any simple polygon, either winding) extruded along z from
// -depth/2 to +depth/2. Submesh 0: front and back faces plus the steep and downward walls;
// submesh 1: the walls facing up (the riding surface of a ground strip). UVs are in world units.
std::shared_ptr<Mesh> extrude(const std::vector<Vec2>& outline, float depth = 4);

// Triangulates a simple polygon (ear clipping); indices into `outline`, counter-clockwise.
std::vector<std::uint32_t> triangulate(const std::vector<Vec2>& outline);

}  // namespace vt::shapes
