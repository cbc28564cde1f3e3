/*
 * Builds the basic meshes from a few dimensions, each call filling a new Mesh that shares no state
 * with others. A builder adds vertices and triangles through the small helpers, turns the result
 * onto the wanted axis where it has one, and ends in finish, which needs the final positions and
 * normals. Triangles run counter-clockwise seen from outside. Submesh 0 takes the main surface;
 * the cylinder's caps and the upward walls of an extrusion go to submesh 1 so they can have their
 * own material.
 */
#include "platform/render/MeshShapes.h"

#include <algorithm>
#include <cmath>

namespace vt::shapes {

namespace {

// Appends a vertex and returns its index.
std::uint32_t vert(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// Grows the list until submesh `s` exists, leaving skipped numbers empty; `s` must not be
// negative. A later call with a higher number can move the lists, so use the returned reference at
// once.
std::vector<std::uint32_t>& sub(Mesh& m, int s) {
    if (static_cast<int>(m.submeshes.size()) <= s) m.submeshes.resize(static_cast<size_t>(s) + 1);
    return m.submeshes[static_cast<size_t>(s)];
}

void tri(Mesh& m, int s, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    auto& v = sub(m, s);
    v.push_back(a);
    v.push_back(b);
    v.push_back(c);
}

// A flat triangle; its normal follows the winding (counter-clockwise seen from outside).
void flatTri(Mesh& m, int s, Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc) {
    Vec3 n = cross(b - a, c - a).normalized();
    // The compiler may run the three vert calls in any order, but each returns the index of its
    // own corner, so the winding holds.
    tri(m, s, vert(m, a, n, ua), vert(m, b, n, ub), vert(m, c, n, uc));
}

// A flat quad a-b-c-d, counter-clockwise seen from outside.
void flatQuad(Mesh& m, int s, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua = {0, 0}, Vec2 ub = {1, 0}, Vec2 uc = {1, 1},
              Vec2 ud = {0, 1}) {
    Vec3 n = cross(b - a, c - a);
    // If a, b and c lie on one line or two of them coincide, the first triangle has no direction,
    // so the normal comes from a, c and d instead.
    if (n.sqrMagnitude() < 1e-20f) n = cross(c - a, d - a);
    n = n.normalized();
    std::uint32_t i0 = vert(m, a, n, ua), i1 = vert(m, b, n, ub), i2 = vert(m, c, n, uc), i3 = vert(m, d, n, ud);
    tri(m, s, i0, i1, i2);
    tri(m, s, i0, i2, i3);
}

// Maps a shape built along y onto the chosen axis (a right-handed turn, so windings survive).
Vec3 orient(Vec3 v, Axis axis) {
    // The shape's own axis (0, 1, 0) becomes (1, 0, 0) for X and (0, 0, 1) for Z.
    switch (axis) {
        case Axis::X:
            return {v.y, -v.x, v.z};
        case Axis::Z:
            return {v.x, -v.z, v.y};
        default:
            return v;
    }
}

// Has to run before finish, which takes the bounds from the positions. The mapping is a pure
// rotation, so normals can use it unchanged and keep their length.
void orientMesh(Mesh& m, Axis axis) {
    if (axis == Axis::Y) return;
    for (auto& p : m.positions) p = orient(p, axis);
    for (auto& n : m.normals) n = orient(n, axis);
}

std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> m) {
    m->recalculateBounds();
    // Faceted when every triangle's last corner carries the triangle's normal.
    bool faceted = true;
    // The 0.9999 limit allows about 0.8 degrees. On a smooth 20-sided cylinder the corner normals
    // are 9 degrees off the face, a dot product of about 0.988, so the mesh is not faceted. One
    // failing triangle decides it, and a mesh without triangles counts as faceted.
    for (const auto& sub : m->submeshes)
        for (std::size_t i = 0; i + 2 < sub.size() && faceted; i += 3) {
            Vec3 n =
                cross(m->positions[sub[i + 1]] - m->positions[sub[i]], m->positions[sub[i + 2]] - m->positions[sub[i]]);
            // A triangle with almost no area has no reliable direction, so it must not decide the
            // result.
            if (n.sqrMagnitude() < 1e-16f) continue;
            faceted = dot(n.normalized(), m->normals[sub[i + 2]]) > 0.9999f;
        }
    m->faceted = faceted;
    return m;
}

}  // namespace

// Centred on the origin. Each face has its own four corners, 24 vertices in all, because a corner
// needs a different normal on each face it touches.
std::shared_ptr<Mesh> box(Vec3 s) {
    auto m = std::make_shared<Mesh>();
    float x = s.x / 2, y = s.y / 2, z = s.z / 2;
    flatQuad(*m, 0, {-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z});      // +z
    flatQuad(*m, 0, {x, -y, -z}, {-x, -y, -z}, {-x, y, -z}, {x, y, -z});  // -z
    flatQuad(*m, 0, {x, -y, z}, {x, -y, -z}, {x, y, -z}, {x, y, z});      // +x
    flatQuad(*m, 0, {-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-x, y, -z});  // -x
    flatQuad(*m, 0, {-x, y, z}, {x, y, z}, {x, y, -z}, {-x, y, -z});      // +y
    flatQuad(*m, 0, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z});  // -y
    return finish(m);
}

// There is no -x wall: the slope meets the bottom in an edge there. That leaves three quads and
// two triangles.
std::shared_ptr<Mesh> wedge(Vec3 s) {
    auto m = std::make_shared<Mesh>();
    float x = s.x / 2, y = s.y / 2, z = s.z / 2;
    // Slope from the low -x edge up to the high +x edge.
    flatQuad(*m, 0, {-x, -y, z}, {x, y, z}, {x, y, -z}, {-x, -y, -z});
    flatQuad(*m, 0, {x, -y, z}, {x, -y, -z}, {x, y, -z}, {x, y, z});                // +x wall
    flatQuad(*m, 0, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z});            // bottom
    flatTri(*m, 0, {-x, -y, z}, {x, -y, z}, {x, y, z}, {0, 0}, {1, 0}, {1, 1});     // +z side
    flatTri(*m, 0, {x, -y, -z}, {-x, -y, -z}, {x, y, -z}, {0, 0}, {1, 0}, {0, 1});  // -z side
    return finish(m);
}

// Centred on the origin, with the side in submesh 0 and the caps in submesh 1. Fewer than 3
// segments would enclose no volume, so the count is raised to 3.
std::shared_ptr<Mesh> cylinder(float r, float h, int seg, Axis axis, bool smooth) {
    seg = std::max(3, seg);
    auto m = std::make_shared<Mesh>();
    float y0 = -h / 2, y1 = h / 2;
    auto at = [&](int i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
        // The minus sign makes growing `i` run counter-clockwise seen from +y. The windings below
        // depend on that direction.
        return Vec3{std::cos(a), 0, -std::sin(a)};
    };
    if (smooth) {
        // Shared ring vertices, normals pointing straight out.
        const auto base = static_cast<std::uint32_t>(m->positions.size());
        // One column more than there are segments: the last repeats the first position but has u =
        // 1, so the texture does not run backwards across the seam.
        for (int i = 0; i <= seg; ++i) {
            Vec3 d = at(i);
            float u = static_cast<float>(i) / static_cast<float>(seg);
            vert(*m, d * r + Vec3{0, y0, 0}, d, {u, 0});
            vert(*m, d * r + Vec3{0, y1, 0}, d, {u, 1});
        }
        for (int i = 0; i < seg; ++i) {
            // Each column holds its bottom vertex, then its top one. For i = 1, a is 2, and the
            // triangles are 2, 4, 5 and 2, 5, 3.
            auto a = base + static_cast<std::uint32_t>(2 * i);
            tri(*m, 0, a, a + 2, a + 3);
            tri(*m, 0, a, a + 3, a + 1);
        }
    } else {
        for (int i = 0; i < seg; ++i) {
            Vec3 d0 = at(i), d1 = at(i + 1);
            float u0 = static_cast<float>(i) / static_cast<float>(seg),
                  u1 = static_cast<float>(i + 1) / static_cast<float>(seg);
            flatQuad(*m, 0, d0 * r + Vec3{0, y0, 0}, d1 * r + Vec3{0, y0, 0}, d1 * r + Vec3{0, y1, 0},
                     d0 * r + Vec3{0, y1, 0}, {u0, 0}, {u1, 0}, {u1, 1}, {u0, 1});
        }
    }
    // Caps: fans around a centre vertex.
    for (int capIndex = 0; capIndex < 2; ++capIndex) {
        // Caps cannot reuse the side's vertices, as their normals point along the axis.
        bool top = capIndex == 1;
        float y = top ? y1 : y0;
        Vec3 n{0, top ? 1.0f : -1.0f, 0};
        std::uint32_t c = vert(*m, {0, y, 0}, n, {0.5f, 0.5f});
        std::vector<std::uint32_t> ring;
        for (int i = 0; i < seg; ++i) {
            Vec3 d = at(i);
            ring.push_back(vert(*m, d * r + Vec3{0, y, 0}, n, {0.5f + d.x * 0.5f, 0.5f - d.z * 0.5f}));
        }
        for (int i = 0; i < seg; ++i) {
            // The modulo closes the fan: with 20 segments the last triangle joins ring vertices 19
            // and 0. No doubled seam vertex is needed, as the cap's texture is laid on flat.
            std::uint32_t a = ring[static_cast<size_t>(i)], b = ring[static_cast<size_t>((i + 1) % seg)];
            if (top)
                tri(*m, 1, c, a, b);
            else
                tri(*m, 1, c, b, a);
        }
    }
    orientMesh(*m, axis);
    return finish(m);
}

// Always flat-shaded, with each side triangle carrying its own tip vertex, since a shared tip
// would have no single right normal. Unlike the cylinder's caps, the base stays in submesh 0.
std::shared_ptr<Mesh> cone(float r, float h, int seg, Axis axis) {
    seg = std::max(3, seg);
    auto m = std::make_shared<Mesh>();
    float y0 = -h / 2, y1 = h / 2;
    auto at = [&](int i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
        return Vec3{std::cos(a), 0, -std::sin(a)};
    };
    for (int i = 0; i < seg; ++i) {
        Vec3 a = at(i) * r + Vec3{0, y0, 0}, b = at(i + 1) * r + Vec3{0, y0, 0};
        flatTri(*m, 0, a, b, {0, y1, 0}, {0, 0}, {1, 0}, {0.5f, 1});
        // b comes before a here so that the base faces down, away from the tip.
        flatTri(*m, 0, {0, y0, 0}, b, a, {0.5f, 0.5f}, {1, 0}, {0, 0});
    }
    orientMesh(*m, axis);
    return finish(m);
}

std::shared_ptr<Mesh> sphere(float r, int seg, int rings, bool smooth) {
    seg = std::max(3, seg);
    rings = std::max(2, rings);
    auto m = std::make_shared<Mesh>();
    auto at = [&](int i, int j) {
        float th = kPi * static_cast<float>(j) / static_cast<float>(rings);  // 0 at the top
        float ph = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
        // On the unit sphere this point is also the outward normal, so the caller uses it for both
        // and scales only the position by `r`.
        return Vec3{std::sin(th) * std::cos(ph), std::cos(th), -std::sin(th) * std::sin(ph)};
    };
    // A grid of shared vertices, (seg + 1) per ring.
    for (int j = 0; j <= rings; ++j)
        for (int i = 0; i <= seg; ++i) {
            Vec3 d = at(i, j);
            vert(*m, d * r, d,
                 {static_cast<float>(i) / static_cast<float>(seg),
                  1 - static_cast<float>(j) / static_cast<float>(rings)});
        }
    // Rows run from the top pole down, each with a doubled seam column. With 8 segments a row has
    // 9 vertices, so (2, 1) is vertex 11.
    auto idx = [&](int i, int j) { return static_cast<std::uint32_t>(j * (seg + 1) + i); };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < seg; ++i) {
            // a, b on the lower ring, c, d on the upper; both triangles end at c.
            std::uint32_t a = idx(i, j + 1), b = idx(i + 1, j + 1), c = idx(i + 1, j), d = idx(i, j);
            if (j != rings - 1) tri(*m, 0, a, b, c);  // the bottom row's lower edge is a pole
            if (j != 0) tri(*m, 0, d, a, c);          // the top row's upper edge is a pole
            if (!smooth) {
                // Faceted: c is the last corner of this quad only; give it the quad's normal.
                Vec3 pa = m->positions[a], pb = m->positions[b], pc = m->positions[c], pd = m->positions[d];
                // A pole row has only one real triangle, so its normal comes from that one. Rows
                // between have two, whose cross products are added.
                Vec3 n = j == rings - 1 ? cross(pa - pd, pc - pd) : cross(pb - pa, pc - pa);
                if (j != 0 && j != rings - 1) n = cross(pb - pa, pc - pa) + cross(pa - pd, pc - pd);
                // Overwriting is possible because no two quads share the same c: it is always
                // column i + 1 of row j, and the seam column is doubled. The other corners keep
                // their round normals.
                m->normals[c] = n.normalized();
            }
        }
    auto out = finish(m);
    // With very many segments the round normals come within finish's tolerance of the faces, so a
    // smooth sphere states the answer itself.
    if (smooth) out->faceted = false;
    return out;
}

// `h` is the full height including both round ends. Radius 0.5 and height 2 give `body` 0.5, so
// the top pole is at 0.5 + 0.5 = 1. When `h` is below 2r, `body` is 0 and the result is a sphere
// of radius `r`, taller than `h`.
std::shared_ptr<Mesh> capsule(float r, float h, int seg, Axis axis) {
    seg = std::max(3, seg);
    int half = std::max(2, seg / 4);
    auto m = std::make_shared<Mesh>();
    float body = std::max(0.0f, h - 2 * r) / 2;
    // Rings from the top pole to the bottom pole; the equator ring is doubled across the body.
    struct Ring {
        // Height and radius of the ring, then the upward and outward parts of its normal.
        float y, rad, ny, nr;
    };
    std::vector<Ring> rings;
    for (int j = 0; j <= half; ++j) {
        float th = kPi / 2 * static_cast<float>(j) / static_cast<float>(half);
        rings.push_back({body + r * std::cos(th), r * std::sin(th), std::cos(th), std::sin(th)});
    }
    // Counts down so the lower half runs from equator to pole and the whole list stays ordered
    // from top to bottom. The triangle loop joins neighbouring entries, and the two equator rings
    // form the straight wall.
    for (int j = half; j >= 0; --j) {
        float th = kPi / 2 * static_cast<float>(j) / static_cast<float>(half);
        rings.push_back({-body - r * std::cos(th), r * std::sin(th), -std::cos(th), std::sin(th)});
    }
    const int cols = seg + 1;
    for (std::size_t j = 0; j < rings.size(); ++j)
        for (int i = 0; i <= seg; ++i) {
            float ph = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
            Vec3 d{std::cos(ph), 0, -std::sin(ph)};
            const Ring& g = rings[j];
            vert(*m, d * g.rad + Vec3{0, g.y, 0}, Vec3{d.x * g.nr, g.ny, d.z * g.nr}.normalized(),
                 {static_cast<float>(i) / static_cast<float>(seg), 0.5f + g.y / std::max(h, 1e-6f)});
        }
    for (std::size_t j = 0; j + 1 < rings.size(); ++j)
        for (int i = 0; i < seg; ++i) {
            auto idx = [&](std::size_t jj, int ii) {
                return static_cast<std::uint32_t>(jj * cols + static_cast<size_t>(ii));
            };
            std::uint32_t a = idx(j + 1, i), b = idx(j + 1, i + 1), c = idx(j, i + 1), d = idx(j, i);
            // At a pole the ring shrinks to a point, so one triangle of each quad has no area and
            // is left out: a, c, d at the top and a, b, c at the bottom.
            if (rings[j].rad > 1e-6f) tri(*m, 0, a, c, d);
            if (rings[j + 1].rad > 1e-6f) tri(*m, 0, a, b, c);
        }
    orientMesh(*m, axis);
    return finish(m);
}

// `R` reaches from the centre to the middle of the tube and `t` is the tube's own radius. Every
// quad has its own four vertices in both modes; smooth shading comes from neighbours computing
// equal normals at the points they share.
std::shared_ptr<Mesh> torus(float R, float t, int seg, int sides, Axis axis, bool smooth) {
    seg = std::max(3, seg);
    sides = std::max(3, sides);
    auto m = std::make_shared<Mesh>();
    // Built around y: the ring lies in the x-z plane.
    auto at = [&](int i, int k, Vec3* normal) {
        float ph = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
        float th = 2 * kPi * static_cast<float>(k) / static_cast<float>(sides);
        Vec3 d{std::cos(ph), 0, -std::sin(ph)};
        // k = 0 is the outer rim, and growing `k` climbs over the top toward the hole.
        Vec3 n = d * std::cos(th) + Vec3{0, std::sin(th), 0};
        if (normal) *normal = n;
        return d * R + n * t;
    };
    for (int i = 0; i < seg; ++i)
        for (int k = 0; k < sides; ++k) {
            Vec3 na, nb, nc, nd;
            Vec3 a = at(i, k, &na), b = at(i + 1, k, &nb), c = at(i + 1, k + 1, &nc), d = at(i, k + 1, &nd);
            Vec2 ua{static_cast<float>(i) / static_cast<float>(seg), static_cast<float>(k) / static_cast<float>(sides)};
            Vec2 uc{static_cast<float>(i + 1) / static_cast<float>(seg),
                    static_cast<float>(k + 1) / static_cast<float>(sides)};
            if (smooth) {
                std::uint32_t i0 = vert(*m, a, na, ua), i1 = vert(*m, b, nb, {uc.x, ua.y});
                std::uint32_t i2 = vert(*m, c, nc, uc), i3 = vert(*m, d, nd, {ua.x, uc.y});
                tri(*m, 0, i0, i1, i2);
                tri(*m, 0, i0, i2, i3);
            } else {
                flatQuad(*m, 0, a, b, c, d, ua, {uc.x, ua.y}, uc, {ua.x, uc.y});
            }
        }
    orientMesh(*m, axis);
    return finish(m);
}

std::shared_ptr<Mesh> plane(Vec2 size, int subdivisions) {
    // At least one cell is needed to divide by `n`; the upper limit of 256 keeps the grid to 257 x
    // 257 = 66049 vertices.
    subdivisions = std::clamp(subdivisions, 1, 256);
    auto m = std::make_shared<Mesh>();
    const int n = subdivisions;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(n), v = static_cast<float>(j) / static_cast<float>(n);
            // `size.y` runs along z, and v grows toward -z. With that direction the triangles
            // below face +y, matching the fixed normal.
            vert(*m, {(u - 0.5f) * size.x, 0, (0.5f - v) * size.y}, {0, 1, 0}, {u, v});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            auto idx = [&](int ii, int jj) { return static_cast<std::uint32_t>(jj * (n + 1) + ii); };
            tri(*m, 0, idx(i, j), idx(i + 1, j), idx(i + 1, j + 1));
            tri(*m, 0, idx(i, j), idx(i + 1, j + 1), idx(i, j + 1));
        }
    return finish(m);
}

namespace {
// Shoelace sum, positive for a counter-clockwise outline. For (0,0), (8,0), (8,1), (0,0.2) the
// terms are 0, 8, 1.6 and 0, giving 4.8.
float signedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}
// Positive when o, a, b turn left; the value is twice the triangle's signed area.
float cross2(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
// Expects a counter-clockwise triangle. Points on an edge count as inside, so a vertex touching
// the cut blocks it.
bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = cross2(a, b, p), d2 = cross2(b, c, p), d3 = cross2(c, a, p);
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}
}  // namespace

// Ear clipping: cuts off a convex corner with no other vertex inside its triangle, then repeats on
// the rest. Indices refer to `pts` as given, yet triangles come out counter-clockwise for either
// direction. For (0,0), (8,0), (8,1), (0,0.2) it clips 3, 0, 1 and ends with 1, 2, 3. Each pass
// removes one index, with or without a triangle, so the loop ends.
std::vector<std::uint32_t> triangulate(const std::vector<Vec2>& pts) {
    std::vector<std::uint32_t> out;
    if (pts.size() < 3) return out;
    std::vector<std::uint32_t> idx(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) idx[i] = static_cast<std::uint32_t>(i);
    if (signedArea(pts) < 0) std::reverse(idx.begin(), idx.end());
    std::size_t guard = 0;
    while (idx.size() > 3 && guard++ < pts.size() * pts.size()) {
        bool clipped = false;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            std::uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            Vec2 a = pts[ia], b = pts[ib], c = pts[ic];
            if (cross2(a, b, c) <= 1e-9f) continue;  // reflex or degenerate corner
            bool empty = true;
            // Points at the same place as a corner are passed over, since inTriangle would count
            // them as inside and an outline that touches itself could block its own ears.
            for (std::uint32_t k : idx)
                if (k != ia && k != ib && k != ic && !(pts[k] == a) && !(pts[k] == b) && !(pts[k] == c) &&
                    inTriangle(pts[k], a, b, c)) {
                    empty = false;
                    break;
                }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Self-touching or collinear leftovers: drop the flattest corner and go on.
            idx.erase(idx.begin());
        }
    }
    // The last three may lie on one line or turn the wrong way after a dropped corner; they then
    // add no triangle.
    if (idx.size() == 3 && cross2(pts[idx[0]], pts[idx[1]], pts[idx[2]]) > 0)
        out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

std::shared_ptr<Mesh> extrude(const std::vector<Vec2>& outline, float depth) {
    auto m = std::make_shared<Mesh>();
    // Too few points give an empty mesh without submeshes, not null.
    if (outline.size() < 3) return finish(m);
    std::vector<Vec2> pts = outline;
    // Both the cap windings and the outward side of the walls rely on a counter-clockwise outline,
    // so a clockwise one is turned round first.
    if (signedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
    const float z = depth / 2;
    std::vector<std::uint32_t> tris = triangulate(pts);
    // Front (-z, toward a side-view camera) and back (+z) faces.
    for (int side = 0; side < 2; ++side) {
        float zz = side == 0 ? -z : z;
        Vec3 n{0, 0, side == 0 ? -1.0f : 1.0f};
        // Each face gets its own copy of the outline, so the triangle indices are shifted by where
        // that copy starts.
        std::uint32_t base = static_cast<std::uint32_t>(m->positions.size());
        for (const Vec2& p : pts) vert(*m, {p.x, p.y, zz}, n, {p.x, p.y});
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            // The outline is counter-clockwise seen from +z.
            if (side == 1)
                tri(*m, 0, base + tris[i], base + tris[i + 1], base + tris[i + 2]);
            else
                tri(*m, 0, base + tris[i], base + tris[i + 2], base + tris[i + 1]);
        }
    }
    // Walls around the outline.
    float along = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        float len = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        // Repeated points, such as a last point equal to the first, would divide by zero below and
        // give a wall without area.
        if (len < 1e-6f) continue;
        Vec3 n{(b.y - a.y) / len, -(b.x - a.x) / len, 0};  // outward for a counter-clockwise outline
        // Walls facing upward, within about 69 degrees of straight up, go to submesh 1. The edge
        // from (8,1) to (0,0.2) has n.y of about 0.995 and counts as top, while a vertical wall
        // has 0 and stays in submesh 0.
        int s = n.y > 0.35f ? 1 : 0;
        flatQuad(*m, s, {a.x, a.y, -z}, {b.x, b.y, -z}, {b.x, b.y, z}, {a.x, a.y, z}, {along, 0}, {along + len, 0},
                 {along + len, depth}, {along, depth});
        // Carrying the length on lets the texture continue from wall to wall instead of restarting
        // at each corner.
        along += len;
    }
    // A tall, narrow spike may have no wall that counts as top. Submesh 1 then exists but is
    // empty, so material numbers mean the same for every extruded outline.
    if (m->submeshes.size() < 2) m->submeshes.resize(2);
    return finish(m);
}

}  // namespace vt::shapes
