#pragma once
// Triangle meshes: positions, normals, texture coordinates and optional vertex colours, split into
// submeshes (submesh i is drawn with material i of its renderer). Meshes are built in code (see
// MeshShapes.h) or loaded from content/meshes/*.json (see MeshLibrary.h); once built they are
// shared and treated as immutable.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/FieldCodec.h"

namespace vt {

class Mesh {
public:
    Mesh();

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;                          // empty = white
    std::vector<std::vector<std::uint32_t>> submeshes;  // triangle lists into the vertex arrays

    // Each triangle's last vertex carries the triangle's own normal, so the renderer may light
    // whole faces from it: the faceted low-poly look, from shared vertices (a third of the
    // vertex work of one vertex per corner). True for flat-built shapes; false when normals are
    // smooth across faces.
    bool faceted = false;

    // How the mesh was described ("box", {"shape": ...} or "meshes/x"), written back when a
    // renderer is copied or saved.
    nlohmann::json source;

    std::uint64_t id() const { return id_; }
    int vertexCount() const { return static_cast<int>(positions.size()); }
    int submeshCount() const { return static_cast<int>(submeshes.size()); }
    int triangleCount() const;
    int triangleCount(int submesh) const;

    // Local bounds, kept by recalculateBounds().
    Vec3 boundsMin() const { return min_; }
    Vec3 boundsMax() const { return max_; }
    Vec3 boundsCenter() const { return (min_ + max_) * 0.5f; }
    float boundsRadius() const { return radius_; }
    void recalculateBounds();

    // Appends another mesh's vertices, transformed, into submesh `submesh` (created as needed).
    // The result stays faceted only if both were.
    void append(const Mesh& other, const Mat4& transform, int submesh, const Color* tint = nullptr);
    // Checks array sizes and indices; empty when sound, else what is wrong.
    std::string validate() const;

private:
    std::uint64_t id_;
    Vec3 min_{}, max_{};
    float radius_ = 0;
};

using MeshRef = std::shared_ptr<const Mesh>;

// Scene JSON for a mesh: a shape name ("box"), a shape with parameters ({"shape": "cylinder",
// "radius": 0.4}) or a mesh file under content/ ("meshes/bike_frame").
template <>
struct FieldCodec<MeshRef> {
    static const char* typeName() { return "mesh"; }
    static FieldError read(const Json& j, MeshRef& v, RefContext&);
    static Json write(const MeshRef& v, const RefContext&) { return v ? v->source : Json(); }
};

}  // namespace vt
