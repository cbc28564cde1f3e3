/*
 * Holds the vertex bookkeeping behind a mesh: merging, bounds and consistency checks. append is
 * how larger meshes are put together; it transforms the other mesh's vertices, keeps the
 * per-vertex arrays the same length, shifts the indices and refreshes the bounds. validate reports
 * the first mismatch as text. Code that edits positions directly has to call recalculateBounds
 * itself, since the bounds are stored and not computed on request.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>

#include "platform/render/MeshLibrary.h"

namespace vt {

namespace {
// Atomic, so meshes constructed on different threads get different ids. Copying a Mesh copies its
// id as well.
std::atomic<std::uint64_t> nextMeshId{1};
}

Mesh::Mesh() : id_(nextMeshId++) {}

int Mesh::triangleCount() const {
    int n = 0;
    for (auto& s : submeshes) n += static_cast<int>(s.size() / 3);
    return n;
}

int Mesh::triangleCount(int submesh) const {
    if (submesh < 0 || submesh >= submeshCount()) return 0;
    return static_cast<int>(submeshes[static_cast<size_t>(submesh)].size() / 3);
}

void Mesh::recalculateBounds() {
    if (positions.empty()) {
        min_ = max_ = {};
        radius_ = 0;
        return;
    }
    min_ = max_ = positions[0];
    for (const Vec3& p : positions) {
        min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z)};
        max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z)};
    }
    Vec3 c = boundsCenter();
    float r2 = 0;
    // The radius is measured from the box centre: points at x = 0 and x = 2 give centre 1 and
    // radius 1.
    for (const Vec3& p : positions) r2 = std::max(r2, (p - c).sqrMagnitude());
    radius_ = std::sqrt(r2);
}

void Mesh::append(const Mesh& other, const Mat4& m, int submesh, const Color* tint) {
    const auto base = static_cast<std::uint32_t>(positions.size());
    // An empty mesh starts with faceted false, so the first append takes the other mesh's flag as
    // it is.
    faceted = (positions.empty() || faceted) && other.faceted;
    const bool hadColors = !colors.empty();
    const bool wantColors = hadColors || tint || !other.colors.empty();
    // Vertices already here had no colours, which means white; writing that out keeps the array as
    // long as positions.
    if (wantColors && !hadColors) colors.assign(positions.size(), Color{1, 1, 1, 1});
    // Normals go through the cofactor matrix so that non-uniform scale keeps them perpendicular.
    Vec3 c0{m.m[0], m.m[1], m.m[2]}, c1{m.m[4], m.m[5], m.m[6]}, c2{m.m[8], m.m[9], m.m[10]};
    // Its determinant's sign keeps them pointing out through a mirroring transform.
    const float side = dot(cross(c0, c1), c2) < 0 ? -1.0f : 1.0f;
    // For a scale of (2, 1, 1) these are (1,0,0), (0,2,0) and (0,0,2), so the normal (1,1,0) turns
    // into (1,2,0) before normalising.
    Vec3 n0 = cross(c1, c2) * side, n1 = cross(c2, c0) * side, n2 = cross(c0, c1) * side;
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(m.transformPoint(other.positions[i]));
        Vec3 n = i < other.normals.size() ? other.normals[i] : Vec3{0, 1, 0};
        normals.push_back((n0 * n.x + n1 * n.y + n2 * n.z).normalized());
        uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2{});
        if (wantColors) {
            Color c = i < other.colors.size() ? other.colors[i] : Color{1, 1, 1, 1};
            if (tint) c = {c.r * tint->r, c.g * tint->g, c.b * tint->b, c.a * tint->a};
            colors.push_back(c);
        }
    }
    if (submesh < 0) submesh = 0;
    if (static_cast<int>(submeshes.size()) <= submesh) submeshes.resize(static_cast<size_t>(submesh) + 1);
    auto& dst = submeshes[static_cast<size_t>(submesh)];
    // A mirroring transform turns the triangles inside out: swap the winding back, keeping the
    // last corner last (it carries a faceted face's normal).
    const bool mirrored = dot(cross(c0, c1), c2) < 0;
    for (const auto& s : other.submeshes)
        for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
            // Mirrored, a triangle 0, 1, 2 is stored as 1, 0, 2. Adding base moves the indices
            // past the vertices that were here before.
            dst.push_back(base + (mirrored ? s[i + 1] : s[i]));
            dst.push_back(base + (mirrored ? s[i] : s[i + 1]));
            dst.push_back(base + s[i + 2]);
        }
    recalculateBounds();
}

std::string Mesh::validate() const {
    const std::size_t n = positions.size();
    if (normals.size() != n) return "normals count differs from vertex count";
    if (uvs.size() != n) return "uvs count differs from vertex count";
    if (!colors.empty() && colors.size() != n) return "colors count differs from vertex count";
    if (submeshes.empty()) return "no triangles";
    for (std::size_t s = 0; s < submeshes.size(); ++s) {
        if (submeshes[s].size() % 3 != 0)
            return "submesh " + std::to_string(s) + ": index count is not a multiple of 3";
        for (auto i : submeshes[s])
            if (i >= n) return "submesh " + std::to_string(s) + ": index " + std::to_string(i) + " out of range";
    }
    return {};
}

FieldError FieldCodec<MeshRef>::read(const Json& j, MeshRef& v, RefContext&) {
    if (j.is_null()) {
        v.reset();
        return {};
    }
    std::string error;
    MeshRef m = MeshLibrary::get(j, error);
    if (!m) return error;
    v = std::move(m);
    return {};
}

}  // namespace vt
