// Transforms: Euler angles in 0..360, re-parenting that keeps the world pose, hierarchy lookups.
#include <gtest/gtest.h>

#include "SceneTestContext.h"

namespace vt::test {
namespace {

// Checks rotation round trips, parenting, lookups and delayed destruction, from a single
// quaternion up to a running scene. The scene tests each build their own SceneTestContext, so
// objects and clock settings do not carry over between them. Positions are compared with a
// tolerance because a parent's rotation and scale are undone and reapplied in floating point.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAnglesComeBackInZeroTo360) {
    struct Case {
        Vec3 in, out;
    };
    // Negative angles come back a full turn higher, so -90 is read as 270.
    const Case cases[] = {
        {{0, 0, 90}, {0, 0, 90}},     {{0, 0, -90}, {0, 0, 270}}, {{0, 0, 215}, {0, 0, 215}},
        {{0, 0, 359.5f}, {0, 0, 359.5f}}, {{0, 0, 360}, {0, 0, 0}}, {{30, 45, 60}, {30, 45, 60}},
        {{0, -30, 10}, {0, 330, 10}},
    };
    for (const Case& c : cases) {
        Vec3 e = Quat::euler(c.in).eulerAngles();
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            // The upper end is excluded: an input of 360 may come back as 0 or 359.9999, but not
            // as 360.
            EXPECT_LT(v, 360.0f);
        }
        // 360 and 0 are the same angle: compare on the circle.
        auto circ = [](float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)); };
        EXPECT_LT(circ(e.x, c.out.x), 1e-3f);
        EXPECT_LT(circ(e.y, c.out.y), 1e-3f);
        EXPECT_LT(circ(e.z, c.out.z), 1e-3f);
    }
}

TEST(Transform, ReparentingKeepsTheWorldPose) {
    SceneTestContext ctx;
    GameObject& parent = ctx.world().createObject("parent");
    parent.transform().setPosition({10, 2, 0});
    parent.transform().setEulerAngles({0, 0, 90});
    parent.transform().setLocalScale({2, 2, 2});
    GameObject& child = ctx.world().createObject("child");
    child.transform().setPosition({11, 5, 0});
    child.transform().setEulerAngles({0, 0, 30});

    // The local pose is recomputed to hold the world pose: the offset (1, 3) turned back by 90
    // degrees and halved gives the local position (1.5, -0.5).
    child.transform().setParent(&parent.transform());
    expectNear(child.transform().position(), {11, 5, 0});
    EXPECT_NEAR(child.transform().eulerAngles().z, 30, 1e-3f);
    expectNear(child.transform().lossyScale(), {1, 1, 1});
    EXPECT_EQ(parent.transform().child(0), &child.transform());
    EXPECT_EQ(parent.transform().find("child"), &child.transform());

    // Moving the parent carries the child.
    parent.transform().translate({1, 0, 0});
    // The step follows the world x axis although the parent is turned by 90 degrees; along the
    // parent's own x axis the child would have moved in y.
    expectNear(child.transform().position(), {12, 5, 0});

    // Without keeping the world pose the local values stay.
    Vec3 local = child.transform().localPosition();
    child.transform().setParent(nullptr, false);
    // The kept local position (1.5, -0.5, 0) now counts as a world position, so the child jumps.
    expectNear(child.transform().position(), local);
    EXPECT_EQ(parent.transform().childCount(), 0);
}

TEST(Transform, ParentingThatWouldMakeALoopIsRefused) {
    SceneTestContext ctx;
    GameObject& a = ctx.world().createObject("a");
    GameObject& b = ctx.world().createObject("b", &a);
    // b is already under a, so this call has to leave both parent links as they were.
    a.transform().setParent(&b.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(b.transform().parent(), &a.transform());
}

TEST(Finds, ByNameTagTypeAndPathSkipInactive) {
    SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(R"({"objects": [
        {"name": "HUD", "children": [{"name": "Throttle", "tag": "btn"}, {"name": "Brake", "tag": "btn", "active": false}]},
        {"name": "Cam", "tag": "MainCamera"}
    ]})"),
              "");
    EXPECT_NE(ctx.world().find("HUD/Throttle"), nullptr);
    EXPECT_EQ(ctx.world().find("HUD/Brake"), nullptr);
    EXPECT_EQ(ctx.world().findGameObjectsWithTag("btn").size(), 1u);
    EXPECT_NE(ctx.world().findIncludingInactive("Brake"), nullptr);
    EXPECT_EQ(ctx.world().mainCamera(), ctx.world().find("Cam"));
    // Throttle's own flag stays active, but an inactive parent hides it from lookups too.
    ctx.world().find("HUD")->setActive(false);
    EXPECT_EQ(ctx.world().findWithTag("btn"), nullptr);
}

TEST(Destruction, DelayedDestroyHappensAfterTheDelayInScaledTime) {
    SceneTestContext ctx;
    GameObject& o = ctx.world().createObject("o");
    Ref<GameObject> ref(&o);
    ctx.world().destroy(o, 0.5f);
    ctx.runSeconds(0.4);
    EXPECT_TRUE(ref);
    ctx.engine().time().setTimeScale(0);
    ctx.runSeconds(1);
    EXPECT_TRUE(ref);
    ctx.engine().time().setTimeScale(1);
    // 0.4 s passed before the pause and none during it, so this brings the scaled time to 0.6 s,
    // past the 0.5 s delay.
    ctx.runSeconds(0.2);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace vt::test
