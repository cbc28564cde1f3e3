// Mesh ground rides smoothly: a wheel rolling over the internal edges of a triangle-mesh flat gets
// no kick. Before the wheels' contacts were re-supported after the edge smoothing, the frame's
// pitch swung by 20-29 degrees over 4 s at full throttle on these flats (0.7 with it); on one
// seamless box it swings by about 1.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "SceneTestContext.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "riding/Motorcycle_Controller.h"

namespace vt::test {
namespace {

using MC = Motorcycle_Controller;

// The feel tests' flat, with its ground replaced by one mesh strip whose quads are `quad` m long.
Json meshFlat(float quad) {
    std::ifstream in(testPath("riding/feel/fixtures/flat.json"));
    std::stringstream ss;
    ss << in.rdbuf();
    Json scene = Json::parse(ss.str());
    Json objects = Json::array();
    for (Json& o : scene["objects"])
        if (o.value("name", "").rfind("Ground", 0) != 0) objects.push_back(o);
    Json verts = Json::array(), tris = Json::array();
    int n = 0;
    for (float x = -20; x <= 420.001f; x += quad, ++n) {
        verts.push_back({x, 0, -3});
        verts.push_back({x, 0, 3});
    }
    for (int i = 0; i + 1 < n; ++i) {
        int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        for (int k : {a, b, c, c, b, d}) tris.push_back(k);
    }
    objects.push_back({{"name", "Ground"},
                       {"tag", "Ground"},
                       {"layer", "Ground"},
                       {"components", Json::array({{{"type", "MeshCollider"},
                                                    {"vertices", verts},
                                                    {"triangles", tris},
                                                    {"material", {{"name", "Ground"}, {"friction", 1.0}}}}})}});
    scene["objects"] = objects;
    return scene;
}

float pitchOf(const Rigidbody& body) {
    float z = body.rotation().eulerAngles().z;
    return z > 180 ? z - 360 : z;
}

TEST(GroundEdges, FullThrottleOverAMeshFlatRidesWithinTwoDegrees) {
    for (float quad : {10.0f, 2.5f}) {
        SCOPED_TRACE(quad);
        MC::instance.reset();
        MC::crash = MC::crashed = false;
        MC::isControllable = true;
        SceneTestContext ctx;
        auto* in = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
        ASSERT_EQ(ctx.loadJson(meshFlat(quad).dump()), "");
        ctx.runSeconds(0.5);
        MC* bike = MC::instance.get();
        ASSERT_TRUE(bike);
        in->keyDown(Key::UpArrow, in->nextFrame());
        ctx.runSeconds(3);  // up to speed
        const float v0 = bike->body->velocity().x;
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 4 * 60; ++i) {
            ctx.runFrames(1);
            float p = pitchOf(*bike->body);
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
        EXPECT_GT(v0, 15) << "rides at speed over the edges";
        EXPECT_GT(bike->body->position().x, 100);
        EXPECT_LT(hi - lo, 2.0f) << "pitch span over 4 s at speed";
        EXPECT_FALSE(MC::crashed);
        RecordProperty("pitch_span_" + std::to_string(static_cast<int>(quad * 10)), std::to_string(hi - lo));
    }
}

}  // namespace
}  // namespace vt::test
