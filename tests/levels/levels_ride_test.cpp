// Every level rides from the spawn to past its finish with its sample ride (content/levels/rides/),
// headless with the real physics, taking all three stars and never crashing; the rider's body is
// watched as in the level preview scene.
#include <gtest/gtest.h>

#include <filesystem>

#include "SceneTestContext.h"
#include "frontend/MainMenu.h"
#include "gameplay/Checkpoint.h"
#include "gameplay/GamePlayDesign.h"
#include "gameplay/preview/LevelPreview.h"
#include "platform/input/ScriptedInput.h"
#include "riding/BodyTrigger.h"
#include "riding/Motorcycle_Controller.h"

namespace vt::test {
namespace {

using MC = Motorcycle_Controller;

std::string ridePath(int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "/levels/rides/level%02d.json", n);
    return std::string(VANTREL_CONTENT_DIR) + buf;
}

std::vector<int> levelsWithRides() {
    std::vector<int> out;
    for (int n = 1; n <= 48; ++n)
        if (std::filesystem::exists(std::string(VANTREL_CONTENT_DIR) + "/" + LevelPreview::levelFile(n)) &&
            std::filesystem::exists(ridePath(n)))
            out.push_back(n);
    return out;
}

class LevelRide : public ::testing::TestWithParam<int> {};

TEST_P(LevelRide, FinishesWithAllThreeStars) {
    const int n = GetParam();
    MC::instance.reset();
    MC::crash = MC::crashed = false;
    MC::isControllable = true;
    BodyTrigger::Star = 0;
    BodyTrigger::finish = false;
    GamePlayDesign::isStar = {false, false, false};
    // A signal passed in the level before would start this one at its position.
    GamePlayDesign::isCheckPointCollected = false;
    Checkpoint::lastPoint.reset();
    MainMenu::CurrentLevel = n;
    SceneTestContext ctx;
    auto* in = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
    ASSERT_TRUE(in);
    std::string err;
    ASSERT_TRUE(in->loadScriptFile(ridePath(n), err)) << err;
    ASSERT_EQ(ctx.loadScene("levelpreview"), "");
    ctx.runUntil([] { return LevelPreview::pastFinish || LevelPreview::crashed; }, 180);
    EXPECT_TRUE(LevelPreview::pastFinish) << "level " << n << " not finished";
    EXPECT_FALSE(LevelPreview::crashed) << "level " << n;
    EXPECT_EQ(BodyTrigger::Star, 3) << "level " << n;
    EXPECT_GE(LevelPreview::finishTime, 30) << "a good ride takes 30 s at least";
    EXPECT_LE(LevelPreview::finishTime, 180);
    MainMenu::CurrentLevel = 1;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRide, ::testing::ValuesIn(levelsWithRides()),
                         [](const ::testing::TestParamInfo<int>& i) { return "level" + std::to_string(i.param); });

}  // namespace
}  // namespace vt::test
