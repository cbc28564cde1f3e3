// What the cheaper frame must still draw: objects culled by their bounds still show where they
// reach into the screen from beyond its edge; copies batched into one draw follow their objects
// from frame to frame; surfaces drawn without the shadow lookup (outside the shadowed box, unlit,
// or in a view of unlit things only) look as they did, and those inside still take shadows.
#include <gtest/gtest.h>

#include "GlTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace vt {
namespace {

#define MAKE_SCENE(var, w, h)                  \
    std::string why;                           \
    auto var = test::GlScene::make(w, h, why); \
    if (!var) GTEST_SKIP() << why;

// Camera at z = -10 looking +z with a 40° field of view: at z = 0 the screen spans x ±6.47 and
// y ±3.64. A plain sky, no shadows.
const std::string kStage = R"(
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "fieldOfView": 40}]},
  {"name": "Sun", "rotation": [40, 20, 0], "components": [{"type": "Light", "shadows": false}]},
  {"name": "Sky", "components": [{"type": "Sky", "fog": false, "skybox": {"shader": "sky", "floats": {"sunSize": 0},
     "colors": {"top": "#2050d0", "horizon": "#d0e0f0", "bottom": "#506050", "sun": "#000000"}}}]})";

std::string stage(const std::string& more) { return "{\"objects\": [" + kStage + more + "]}"; }

std::string unlitRed(const std::string& name, const std::string& placement, const std::string& mesh) {
    return R"(, {"name": ")" + name + "\", " + placement + R"(, "components": [{"type": "MeshRenderer", "mesh": )" +
           mesh + R"(, "materials": [{"shader": "unlit", "color": "#ff0000"}]}]})";
}

TEST(GlFrameCost, ObjectsWhoseCentreIsOffScreenStillDrawWhereTheyReachIn) {
    // Each object's centre lies beyond an edge of the screen; a few pixels of it are inside.
    struct Case {
        const char* what;
        std::string placement, mesh;
        int px, py;  // a pixel it must cover (top-left origin, 320x180)
    };
    const Case cases[] = {
        {"long box past the right edge", R"("position": [8, 0, 0])", R"({"shape": "box", "size": [4, 1, 1]})", 316, 90},
        {"long box past the left edge", R"("position": [-8, 0, 0])", R"({"shape": "box", "size": [4, 1, 1]})", 3, 90},
        {"tall box above the top", R"("position": [0, 5, 0])", R"({"shape": "box", "size": [1, 4, 1]})", 160, 3},
        {"scaled box past the right edge", R"("position": [8, 0, 0], "scale": [4, 1, 1])", R"("box")", 316, 90},
        {"turned box past the right edge", R"("position": [8, 0, 0], "rotation": [0, 90, 0])",
         R"({"shape": "box", "size": [1, 1, 4]})", 316, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MAKE_SCENE(s, 320, 180);
        ASSERT_EQ(
            s->load(stage(unlitRed("Edge", c.placement, c.mesh) +
                          unlitRed("Gone", R"("position": [14, 0, 0])", R"({"shape": "box", "size": [4, 1, 1]})"))),
            "");
        s->frames(1);
        s->grab();
        Color at = s->at(c.px, c.py);
        EXPECT_TRUE(test::reddish(at)) << at.r << " " << at.g << " " << at.b;
        EXPECT_EQ(s->renderer().stats().visibleRenderers, 1) << "the box wholly off screen is culled";
    }
}

TEST(GlFrameCost, BatchedCopiesFollowTheirObjectsFromFrameToFrame) {
    MAKE_SCENE(s, 320, 180);
    std::string boxes;
    for (int i = 0; i < 3; ++i)
        boxes +=
            unlitRed("B" + std::to_string(i), R"("position": [)" + std::to_string(-4 + 4 * i) + ", -2, 0]", R"("box")");
    ASSERT_EQ(s->load(stage(boxes)), "");
    auto* cam = s->find("Main Camera")->getComponent<Camera>();
    const Vec2 size = s->renderer().screenSize();
    auto pixel = [&](Vec3 world) {
        Vec3 p = cam->worldToScreenPoint(world, size);
        return s->at(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    s->frames(1);
    s->grab();
    EXPECT_LE(s->renderer().stats().drawCalls, 2) << "the three boxes share one draw";
    for (float x : {-4.0f, 0.0f, 4.0f}) EXPECT_TRUE(test::reddish(pixel({x, -2, -0.5f}))) << x;
    EXPECT_FALSE(test::reddish(pixel({0, 2, -0.5f})));

    // Move the middle one up, the right one off screen: the batch is rebuilt from the objects.
    s->find("B1")->transform().setPosition({0, 2, 0});
    s->find("B2")->transform().setPosition({20, 0, 0});
    s->frames(1);
    s->grab();
    EXPECT_TRUE(test::reddish(pixel({0, 2, -0.5f}))) << "moved box drawn at its new place";
    EXPECT_FALSE(test::reddish(pixel({0, -2, -0.5f}))) << "and not at its old one";
    EXPECT_FALSE(test::reddish(pixel({4, -2, -0.5f})));
    EXPECT_TRUE(test::reddish(pixel({-4, -2, -0.5f}))) << "the box left alone stays";

    // And back into view.
    s->find("B2")->transform().setPosition({4, -2, 0});
    s->frames(1);
    s->grab();
    EXPECT_TRUE(test::reddish(pixel({4, -2, -0.5f})));
}

// A slab over lit ground with the sun straight above; the ground is one long strip whose centre
// is far beyond the shadowed box (as a course's ground is), a grey wall stands far off, and a
// second camera shows a strip of unlit things in the top corner, as the progress strip does.
const char* kShadowScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 6, -8], "rotation": [35, 0, 0], "components": [{"type": "Camera", "farClipPlane": 400}]},
  {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "shadowStrength": 1}]},
  {"name": "Sky", "components": [{"type": "Sky", "fog": false, "shadowDistance": 20}]},
  {"name": "Ground", "position": [140, 0, 0], "components": [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": [300, 0.2, 12]}, "materials": [{"color": "#a0a0a0"}]}]},
  {"name": "Slab", "position": [0, 2, 0], "scale": [2, 0.3, 2], "components": [{"type": "MeshRenderer", "mesh": "box"}]},
  {"name": "Far Wall", "position": [0, 20, 150], "components": [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": [200, 60, 1]}, "materials": [{"color": "#808080"}]}]},
  {"name": "Strip Camera", "position": [0, 500, -10], "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 2,
     "clearFlags": "depth", "depth": 5, "cullingMask": 4096, "viewportX": 0.7, "viewportY": 0.85, "viewportW": 0.3, "viewportH": 0.15}]},
  {"name": "Strip", "layer": 12, "position": [0, 500, 0], "components": [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": [40, 40, 0.2]},
     "materials": [{"shader": "unlit", "color": "#00ff00"}]}]}]})";

TEST(GlFrameCost, SurfacesSkippingTheShadowLookupLookTheSameAndShadowsStay) {
    MAKE_SCENE(s, 320, 180);
    ASSERT_EQ(s->load(kShadowScene), "");
    auto* cam = s->find("Main Camera")->getComponent<Camera>();
    const Vec2 size = s->renderer().screenSize();
    const Vec3 under = cam->worldToScreenPoint({0, 0.1f, 0}, size),
               beside = cam->worldToScreenPoint({4.5f, 0.1f, 0}, size);
    auto pixel = [&](Vec3 p) { return s->at(static_cast<int>(p.x), static_cast<int>(p.y)); };
    const int wallX = 160, wallY = 8;  // the far wall fills the top of the main view

    s->frames(1);
    s->grab();
    const Color shade = pixel(under), lit = pixel(beside), wall = s->at(wallX, wallY), strip = s->at(300, 5);
    EXPECT_LT(shade.r, lit.r - 0.15f) << "the long ground still takes the slab's shadow: " << shade.r << " vs "
                                      << lit.r;
    EXPECT_TRUE(test::greenish(strip)) << "the strip view draws: " << strip.r << " " << strip.g << " " << strip.b;

    s->find("Sun")->getComponent<Light>()->shadows = false;
    s->frames(1);
    s->grab();
    EXPECT_NEAR(pixel(under).r, lit.r, 0.05f);
    EXPECT_NEAR(pixel(beside).r, lit.r, 0.02f) << "sunlit ground looks the same either way";
    const Color wallNoShadows = s->at(wallX, wallY);
    EXPECT_LT(test::distance(wall, wallNoShadows), 0.02f) << "the far wall, beyond the shadowed box, looks the same";
    EXPECT_TRUE(test::greenish(s->at(300, 5)));
}

}  // namespace
}  // namespace vt
