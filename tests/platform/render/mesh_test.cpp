// Meshes built in code and from descriptions: valid arrays, faces wound outward (culling would
// hide them otherwise), outlines triangulated without losing area, descriptions that are wrong
// rejected with a reason.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/render/ContentDir.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshShapes.h"

namespace vt {
namespace {

// Builds meshes from shape functions, JSON descriptions and files, then measures them again from
// their positions, indices and normals. Index lists are read three at a time, and the cross
// product of two edges tells which way a triangle faces and, through its length, how large it is.
// Those two measurements back the winding, facet and area checks. The library tests add error
// messages, reuse of finished meshes and the joining of parts; those that load files write them
// into the MeshFiles folder first.
Vec3 triNormal(const Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
}

// The length of the cross product is the area of the parallelogram on the two edges, so a right
// angle with sides 3 and 2 gives 6, and half of that is 3.
float area(const Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return triNormal(m, a, b, c).magnitude() / 2;
}

// One row of the shape table. The convex flag is off for the torus, whose inner faces look towards
// the centre, and for the plane, whose centre lies in the surface itself.
struct ShapeCase {
    const char* name;
    // Either an object with parameters or a bare shape name such as "box".
    Json description;
    bool convex;  // closed and convex: every face must point away from the centre
};

TEST(MeshShapes, EveryShapeIsValidAndWoundOutward) {
    const ShapeCase cases[] = {
        {"box", "box", true},
        {"wedge", {{"shape", "wedge"}, {"size", {3, 1, 2}}}, true},
        {"cylinder", {{"shape", "cylinder"}, {"segments", 12}}, true},
        {"cylinder along z", {{"shape", "cylinder"}, {"axis", "z"}, {"radius", 0.4}, {"height", 0.2}}, true},
        {"flat cylinder along x", {{"shape", "cylinder"}, {"axis", "x"}, {"smooth", false}}, true},
        {"cone", {{"shape", "cone"}, {"segments", 9}}, true},
        {"sphere", "sphere", true},
        {"smooth sphere", {{"shape", "sphere"}, {"smooth", true}, {"segments", 16}, {"rings", 10}}, true},
        {"capsule", {{"shape", "capsule"}, {"axis", "x"}}, true},
        {"convex outline", {{"shape", "extrude"}, {"points", {{0, 0}, {2, 0}, {2, 1}, {0, 1}}}}, true},
        {"torus", {{"shape", "torus"}}, false},
        {"plane", {{"shape", "plane"}, {"subdivisions", 3}}, false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto m = MeshLibrary::build(c.description, error);
        ASSERT_TRUE(m) << error;
        EXPECT_EQ(m->validate(), "");
        // Stops here on an empty mesh: the mean below would divide by zero and the loops would
        // check nothing.
        ASSERT_GT(m->triangleCount(), 0);
        // The mean of the vertices: inside the solid, off the slope of the wedge.
        Vec3 centre{};
        for (const Vec3& p : m->positions) centre += p;
        centre = centre / static_cast<float>(m->positions.size());
        int checked = 0;
        for (const auto& sub : m->submeshes)
            for (std::size_t i = 0; i + 2 < sub.size(); i += 3) {
                Vec3 n = triNormal(*m, sub[i], sub[i + 1], sub[i + 2]);
                if (n.sqrMagnitude() < 1e-12f) continue;  // poles of round shapes
                // Only the sign of the dot product matters, so the sum is not normalised. On
                // smooth shapes the three corner normals differ, and their sum points roughly the
                // way the face does.
                Vec3 vn = m->normals[sub[i]] + m->normals[sub[i + 1]] + m->normals[sub[i + 2]];
                EXPECT_GT(dot(n, vn), 0) << "winding disagrees with the normals, triangle " << i / 3;
                if (m->faceted) {  // the renderer lights the whole face from its last corner
                    // A dot product of 0.999 between unit vectors allows an angle of about 2.5
                    // degrees.
                    EXPECT_GT(dot(n.normalized(), m->normals[sub[i + 2]]), 0.999f) << "triangle " << i / 3;
                }
                if (c.convex) {
                    // From the centre of a convex solid, the middle of a face always lies on its
                    // outer side, so an outward normal gives a positive dot product.
                    Vec3 mid = (m->positions[sub[i]] + m->positions[sub[i + 1]] + m->positions[sub[i + 2]]) / 3.0f;
                    EXPECT_GT(dot(n, mid - centre), 0) << "faces inward, triangle " << i / 3;
                }
                ++checked;
            }
        // Fails if each triangle was skipped as degenerate, which would otherwise look like
        // success.
        EXPECT_GT(checked, 0);
    }
}

TEST(MeshShapes, FacetedShapesShareTheirVertices) {
    auto flat = shapes::sphere(0.5f, 12, 8, false), smooth = shapes::sphere(0.5f, 12, 8, true);
    EXPECT_TRUE(flat->faceted);
    EXPECT_FALSE(smooth->faceted);
    // 12 segments and 8 rings need 13 columns and 9 rows of vertices, 117 in total. Six separate
    // corners for each of the 96 cells would make 576.
    EXPECT_EQ(flat->vertexCount(), 13 * 9) << "a shared grid, not three corners per triangle";
    EXPECT_TRUE(shapes::box()->faceted);
    EXPECT_FALSE(shapes::cylinder(0.5f, 1, 16, shapes::Axis::Y, true)->faceted);
    // Mirroring a faceted part keeps each face's normal on its last corner.
    Mesh combined;
    // A scale of -1 on one axis reverses the winding. Unless the corners are reordered, the dot
    // product below comes out near -1, and the reordering must still leave the corner that carries
    // the face normal last.
    combined.append(*flat, Mat4::trs({}, {}, {-1, 1, 1}), 0);
    EXPECT_TRUE(combined.faceted);
    const auto& sub = combined.submeshes[0];
    for (std::size_t i = 0; i + 2 < sub.size(); i += 3) {
        Vec3 n = triNormal(combined, sub[i], sub[i + 1], sub[i + 2]);
        if (n.sqrMagnitude() < 1e-12f) continue;
        EXPECT_GT(dot(n.normalized(), combined.normals[sub[i + 2]]), 0.999f);
    }
    // The flag covers the whole mesh, so a single smooth part clears it even though the first part
    // was faceted.
    combined.append(*smooth, Mat4{}, 1);
    EXPECT_FALSE(combined.faceted);
}

TEST(MeshShapes, SizesGiveTheBounds) {
    auto b = shapes::box({2, 4, 6});
    // Sizes are full extents centred on the origin, so a width of 2 runs from -1 to 1.
    EXPECT_EQ(b->boundsMin(), (Vec3{-1, -2, -3}));
    EXPECT_EQ(b->boundsMax(), (Vec3{1, 2, 3}));
    auto c = shapes::cylinder(0.5f, 0.2f, 16, shapes::Axis::Z);  // a wheel: thin along z
    EXPECT_NEAR(c->boundsMax().z - c->boundsMin().z, 0.2f, 1e-5f);
    // Twice the radius. With 16 sides, corners sit at both ends of the diameter; an odd number of
    // sides would fall short.
    EXPECT_NEAR(c->boundsMax().x - c->boundsMin().x, 1.0f, 1e-5f);
}

TEST(MeshShapes, ExtrudedGroundStripKeepsItsAreaAndSplitsTheRidingSurface) {
    // A strip with a dip (concave) given clockwise: either winding must work.
    std::vector<Vec2> outline = {{0, 0}, {0, 2}, {3, 2}, {4, 1}, {5, 2}, {8, 2}, {8, 0}};
    float shoelace = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        // The shoelace sum comes out negative for a clockwise outline, hence the absolute value
        // after the loop. Here the area is 8 * 2 for the strip less 1 for the dip, so 15.
        shoelace += a.x * b.y - b.x * a.y;
    }
    shoelace = std::fabs(shoelace) / 2;
    auto m = shapes::extrude(outline, 4);
    ASSERT_EQ(m->submeshCount(), 2);
    float front = 0;
    for (std::size_t i = 0; i + 2 < m->submeshes[0].size(); i += 3) {
        auto a = m->submeshes[0][i], b = m->submeshes[0][i + 1], c = m->submeshes[0][i + 2];
        Vec3 n = triNormal(*m, a, b, c);
        // Counts only triangles facing -z. The back cap faces +z and the side walls have almost no
        // z in their normal, so the outline's area is counted once.
        if (n.z < 0 && std::fabs(n.z) > 0.99f * n.magnitude()) front += area(*m, a, b, c);
    }
    EXPECT_NEAR(front, shoelace, 1e-4f);
    // The riding surface (submesh 1) faces up, all of it, and covers the top edges.
    float top = 0;
    for (std::size_t i = 0; i + 2 < m->submeshes[1].size(); i += 3) {
        auto a = m->submeshes[1][i], b = m->submeshes[1][i + 1], c = m->submeshes[1][i + 2];
        EXPECT_GT(triNormal(*m, a, b, c).y, 0);
        top += area(*m, a, b, c);
    }
    // Two level stretches of 3 with two slopes between them, each 1 across and 1 down or up. That
    // is about 8.83, and times the depth of 4 about 35.3.
    const float topLength = 3 + std::sqrt(2.0f) * 2 + 3;
    EXPECT_NEAR(top, topLength * 4, 1e-3f);
}

// A description that must be refused, with a fragment of the reason expected.
struct ErrorCase {
    Json description;
    const char* message;
};

TEST(MeshLibrary, BadDescriptionsSayWhatIsWrong) {
    // The raw triangle list points at vertex 5 where only 0 to 2 exist, and the last case shows
    // that an error inside a part is prefixed with the part's position.
    const ErrorCase cases[] = {
        {{{"shape", "blob"}}, "unknown shape 'blob'"},
        {{{"shape", "box"}, {"size", {1, -1, 1}}}, "size: sizes must be positive"},
        {{{"shape", "box"}, {"colour", "#fff"}}, "unknown mesh parameter 'colour'"},
        {{{"shape", "cylinder"}, {"segments", 2}}, "segments: must be 3..128"},
        {{{"shape", "cylinder"}, {"axis", "w"}}, "axis: expected"},
        {{{"shape", "extrude"}, {"points", {{0, 0}, {1, 0}}}}, "at least 3 points"},
        {"meshes/no_such_mesh", "mesh file 'meshes/no_such_mesh.json' not found"},
        {42, "expected a mesh"},
        {{{"vertices", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {"triangles", {0, 1, 5}}}, "index out of range"},
        {{{"parts", {{{"shape", "box"}, {"submesh", 99}}}}}, "parts[0]: submesh: expected 0..15"},
    };
    for (const ErrorCase& c : cases) {
        // The cases have no names, so the description itself identifies the one that failed.
        SCOPED_TRACE(c.description.dump());
        std::string error;
        EXPECT_FALSE(MeshLibrary::get(c.description, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(MeshLibrary, EachDistinctDescriptionIsBuiltOnce) {
    std::string e;
    auto a = MeshLibrary::get("box", e), b = MeshLibrary::get("box", e);
    auto c = MeshLibrary::get(Json{{"shape", "box"}, {"size", {2, 1, 1}}}, e);
    // Compares addresses: the same description must return the same mesh, not an equal one built
    // again.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    // The mesh keeps the description it was made from.
    EXPECT_EQ(c->source, (Json{{"shape", "box"}, {"size", {2, 1, 1}}}));
}

// Starts each test with an empty meshes folder, which the test fills before it loads anything.
class MeshFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("vantrel-mesh-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "meshes");
        setRenderContentDir(dir_.string());
    }
    void TearDown() override {
        setRenderContentDir("");
        std::filesystem::remove_all(dir_);
    }
    // The path is relative to the content folder, and its directory must exist already because a
    // stream creates files, not folders. The stream closes within the statement, so the file can
    // be loaded on the next line.
    void write(const std::string& rel, const Json& j) { std::ofstream(dir_ / rel) << j.dump(); }
    std::filesystem::path dir_;
};

TEST_F(MeshFiles, PartsBecomeSubmeshesWithTheirColours) {
    // The cylinder fills two submeshes, side and caps. Starting at 1, they land in 1 and 2, after
    // the torus in 0.
    write("meshes/wheel.json",
          {{"parts",
            {{{"shape", "torus"}, {"radius", 0.4}, {"tube", 0.1}},
             {{"shape", "cylinder"}, {"axis", "z"}, {"radius", 0.3}, {"height", 0.1}, {"submesh", 1}}}}});
    write("meshes/bike.json", {{"parts",
                                {{{"shape", "box"}, {"size", {1, 0.2, 0.2}}, {"color", "#ff0000"}},
                                 {{"mesh", "meshes/wheel"}},
                                 {{"shape", "sphere"}, {"position", {0, 2, 0}}, {"submesh", 3}}}}});
    std::string error;
    auto m = MeshLibrary::get("meshes/bike", error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->validate(), "");
    // box + torus in 0, the wheel's hub (its submesh 1) in 1, its caps in 2, the sphere in 3.
    EXPECT_EQ(m->submeshCount(), 4);
    // Only the box has a colour, but colours run parallel to positions, so vertices of the other
    // parts need one too; the last part, the sphere, gets white.
    ASSERT_EQ(m->colors.size(), m->positions.size());
    EXPECT_EQ(m->colors.front(), (Color{1, 0, 0, 1}));  // the box comes first
    EXPECT_EQ(m->colors.back(), (Color{1, 1, 1, 1}));
    // The sphere's centre is at y 2 and its default radius is 0.5.
    EXPECT_NEAR(m->boundsMax().y, 2.5f, 1e-4f);  // the sphere was moved up
    EXPECT_EQ(m->source, "meshes/bike");
}

TEST_F(MeshFiles, RawVerticesGetFlatNormals) {
    // The file gives no normals. The edges (0, 1, 0) and (1, 0, 0) have the cross product (0, 0,
    // -1), the direction expected at each corner.
    write("meshes/tri.json", {{"vertices", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}}, {"triangles", {0, 1, 2}}});
    std::string error;
    auto m = MeshLibrary::get("meshes/tri", error);
    ASSERT_TRUE(m) << error;
    for (const Vec3& n : m->normals) EXPECT_NEAR(n.z, -1, 1e-6f);
    // The vertex has two numbers instead of three, and the error must name both the file and the
    // key.
    write("meshes/broken.json", Json::parse(R"({"vertices": [[0, 0]], "triangles": [0]})"));
    EXPECT_FALSE(MeshLibrary::get("meshes/broken", error));
    EXPECT_NE(error.find("meshes/broken.json: vertices"), std::string::npos) << error;
}

}  // namespace
}  // namespace vt
