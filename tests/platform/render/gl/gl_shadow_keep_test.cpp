// The shadow map keeps the depth of casters that stand still and draws only what moves each
// frame: a kept caster that moves, goes away or comes back, one that appears and one that moves
// every frame must all show their shadows where they are now, never where they were before.
#include <gtest/gtest.h>

#include <functional>

#include "GlTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace vt {
namespace {

// Sun straight above a long lit strip of ground; slabs float over it. The camera looks down at
// the strip from in front.
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 6, -8], "rotation": [35, 0, 0], "components": [{"type": "Camera", "farClipPlane": 400}]},
  {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "shadowStrength": 1}]},
  {"name": "Sky", "components": [{"type": "Sky", "fog": false, "shadowDistance": 20}]},
  {"name": "Ground", "position": [140, 0, 0], "components": [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": [300, 0.2, 12]}, "materials": [{"color": "#a0a0a0"}]}]},
  {"name": "Still", "position": [-3, 2, 0], "scale": [1.5, 0.3, 1.5], "components": [{"type": "MeshRenderer", "mesh": "box"}]},
  {"name": "Mover", "position": [3, 2, 0], "scale": [1.5, 0.3, 1.5], "components": [{"type": "MeshRenderer", "mesh": "box"}]},
  {"name": "Late", "position": [0, 2, 2], "scale": [1.5, 0.3, 1.5], "components": [{"type": "MeshRenderer", "mesh": "box"}]}]})";

constexpr int kKept = 90;  // frames after which a caster at rest is kept in the map

TEST(GlShadowKeep, ShadowsAreWhereTheCastersAreNowAfterTheirDepthWasKept) {
    std::string why;
    auto s = test::GlScene::make(320, 180, why);
    if (!s) GTEST_SKIP() << why;
    ASSERT_EQ(s->load(kScene), "");
    GameObject *still = s->find("Still"), *mover = s->find("Mover"), *late = s->find("Late");
    late->setActive(false);  // appears later
    auto* cam = s->find("Main Camera")->getComponent<Camera>();
    const Vec2 size = s->renderer().screenSize();
    // The ground's red at (x, z), seen from the camera's current place; the sun is straight
    // above, so a slab's shadow falls right under it.
    auto ground = [&](float x, float z) {
        Vec3 p = cam->worldToScreenPoint({x, 0.1f, z}, size);
        return s->at(static_cast<int>(p.x), static_cast<int>(p.y)).r;
    };
    s->frames(kKept);
    s->grab();
    const float lit = ground(0, 0);
    auto shaded = [&](float x, float z) { return ground(x, z) < lit - 0.15f; };
    ASSERT_TRUE(shaded(-3, 0) && shaded(3, 0))
        << "both slabs cast, once kept: " << ground(-3, 0) << " " << ground(3, 0) << " vs " << lit;

    struct Step {
        const char* what;
        std::function<void()> act;
        int frames;
        float shadedX, shadedZ;  // where a shadow must be now
        float clearX, clearZ;    // and where none may be left
    };
    const Step steps[] = {
        {"a kept caster moves",
         [&] {
             mover->transform().setPosition({0, 2, 0});
         },
         1, 0, 0, 3, 0},
        {"it rests until kept again, then moves back",
         [&] {
             s->frames(kKept);
             mover->transform().setPosition({3, 2, 0});
         },
         1, 3, 0, 0, 0},
        {"a kept caster goes away", [&] { still->setActive(false); }, 1, 3, 0, -3, 0},
        {"it comes back", [&] { still->setActive(true); }, 1, -3, 0, 0, 0},
        {"a caster appears after the map was kept", [&] { late->setActive(true); }, 1, 0, 2, 0, 0},
        {"a caster moving every frame leaves no trail",
         [&] {
             for (int i = 1; i < 8; ++i) {
                 late->transform().setPosition({-0.5f * static_cast<float>(i), 2, 2});
                 s->frames(1);
             }
             late->transform().setPosition({-4, 2, 2});
         },
         1, -4, 2, 0, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        s->frames(step.frames);
        s->grab();
        EXPECT_TRUE(shaded(step.shadedX, step.shadedZ)) << ground(step.shadedX, step.shadedZ) << " vs " << lit;
        EXPECT_FALSE(shaded(step.clearX, step.clearZ)) << ground(step.clearX, step.clearZ) << " vs " << lit;
    }
}

}  // namespace
}  // namespace vt
