#pragma once
// Turns a mesh description from scene JSON into a shared mesh, building each distinct one once.
//   "box"                                   a shape with its default size
//   {"shape": "cylinder", "radius": 0.3, "height": 0.1, "axis": "z", "segments": 20}
//   {"shape": "extrude", "points": [[0,0],[8,0],[8,1],[0,0.2]], "depth": 5}
//   "meshes/bike_frame"                     content/meshes/bike_frame.json (a mesh file)
// A mesh file holds "parts" (shapes with position/rotation/scale, a submesh number and an optional
// vertex colour, or other mesh files) and/or raw "vertices" with "triangles" or "submeshes".
#include <string>

#include "platform/render/Mesh.h"

namespace vt {

class MeshLibrary {
public:
    // The mesh for a description, or null with `error` saying what is wrong.
    static MeshRef get(const Json& description, std::string& error);
    // Builds a mesh without caching (a mesh file's object or a shape object).
    static std::shared_ptr<Mesh> build(const Json& description, std::string& error);
    // Shape names known to "shape".
    static const std::vector<std::string>& shapeNames();
};

}  // namespace vt
