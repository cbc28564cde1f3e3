// The run report's riding section: how far and how fast the live bike went, its score, flips and
// crash state, and a pose hash that tells two end states apart.
#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "riding/Motorcycle_Controller.h"
#include "riding/RidingReport.h"

namespace vt::test {
namespace {

// Runs scenes for a number of frames and compares the report's "riding" section with what the test
// reads from the controller and its body. The controller's instance and its score, flip and crash
// values are static, so they outlast a single context and tests must reset what they rely on.
// Without a bike the section is still present, with zeros.
TEST(RidingReport, WithoutABikeThereIsNothingToReport) {
    SceneTestContext ctx;
    Motorcycle_Controller::instance.reset();
    ASSERT_EQ(ctx.loadJson(R"({"objects": [{"name": "Empty"}]})"), "");
    ctx.runFrames(5);
    Json r = ctx.engine().report()["riding"];
    EXPECT_EQ(r["bike"], false);
    EXPECT_EQ(r["distance"], 0.0);
    EXPECT_EQ(r["top_speed"], 0.0);
}

TEST(RidingReport, FollowsTheLiveBike) {
    SceneTestContext ctx;
    auto* in = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(ctx.loadScene("testtrack"), "");
    ctx.runFrames(1);
    Motorcycle_Controller* mc = Motorcycle_Controller::instance.get();
    ASSERT_NE(mc, nullptr);
    // Taken after the first frame, because the reported distance counts from there and not from
    // the scene's origin.
    const float startX = mc->body->position().x;
    in->keyDown(Key::UpArrow, in->nextFrame());
    float top = 0;
    std::string hashBefore = ctx.engine().report()["riding"]["pose_hash"];
    for (int i = 0; i < 240; ++i) {
        ctx.runFrames(1);
        // Sampled after every frame; a peak taken less often could fall below the reported one.
        top = std::max(top, mc->body->velocity().magnitude());
    }
    Json r = ctx.engine().report()["riding"];
    EXPECT_EQ(r["bike"], true);
    EXPECT_FLOAT_EQ(r["distance"].get<float>(), mc->body->position().x - startX);
    EXPECT_GT(r["distance"].get<float>(), 20.0f);
    EXPECT_FLOAT_EQ(r["top_speed"].get<float>(), top);
    EXPECT_NE(r["pose_hash"], hashBefore);
    EXPECT_EQ(r["pose_hash"], ctx.engine().report()["riding"]["pose_hash"]) << "same state, same hash";

    // Set by hand in place of real stunts and a real crash. Setting crash alone must, within two
    // frames, also show as crashed and take control away.
    Motorcycle_Controller::score = 350;
    Motorcycle_Controller::bFlip = 2;
    Motorcycle_Controller::fFlip = 1;
    Motorcycle_Controller::crash = true;
    ctx.runFrames(2);
    r = ctx.engine().report()["riding"];
    EXPECT_EQ(r["score"], 350);
    EXPECT_EQ(r["back_flips"], 2);
    EXPECT_EQ(r["front_flips"], 1);
    EXPECT_EQ(r["crashed"], true);
    EXPECT_EQ(r["controllable"], false);
    // Static, so 350 would otherwise carry over into a later test.
    Motorcycle_Controller::score = 0;
}

}  // namespace
}  // namespace vt::test
