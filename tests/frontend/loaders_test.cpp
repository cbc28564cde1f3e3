// The splash and loading screens: bar steps, the scenes they load and the time scale.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "frontend/LoadLevel_splashScript.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Slider.h"

namespace vt::test {
namespace {

// A loading screen with (or without) a slider and the timed loaders.
std::string loaderScene(bool slider, const std::string& extra = "") {
    // The scene is assembled as JSON text. The optional Canvas object ends with its own comma
    // because Loader follows it in the list.
    std::string s = R"({"name": "fixture", "objects": [)";
    if (slider)
        s += R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                 {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Slider"}]}]},)";
    s += R"({"name": "Loader", "components": [{"type": "LoadLevel_splashScript")";
    if (slider) s += R"(, "slider": "Canvas/Bar")";
    // The extra text lands right after the Loader object inside the object list, so a non-empty
    // one has to begin with a comma.
    s += "}]}" + extra + "]}";
    return s;
}

// Runs with and without a slider, since the stepping and the scene change must not depend on a bar
// being there.
TEST_F(MenuTest, MenuLoadingBarStepsAHundredAndOneTimesThenLoadsTheMenu) {
    for (bool slider : {true, false}) {
        SceneTestContext ctx;
        ASSERT_EQ(ctx.loadJson(loaderScene(slider)), "");
        ctx.runFrames(1);
        auto* l = ctx.world().find("Loader")->getComponent<LoadLevel_splashScript>();
        l->loading_menu_corotine();
        ctx.runFrames(100);
        // The count is one higher than the frames run since the call, which fits a first step
        // taken at once and one more in each frame.
        EXPECT_EQ(l->barUpdates, 101);
        if (slider) {
            float v = ctx.world().find("Canvas/Bar")->getComponent<Slider>()->value;
            EXPECT_FLOAT_EQ(v, 1.0f);  // the slider keeps its range
        }
        // The last step alone does not switch the scene; the change has to show within the two
        // frames that follow.
        EXPECT_NE(ctx.engine().scenes().currentName(), "MainMenu");
        ctx.runFrames(2);
        EXPECT_EQ(ctx.engine().scenes().currentName(), "MainMenu") << slider;
    }
}

TEST_F(MenuTest, LevelNumberBarPicksLevelsOneToTenAndRestoresTheTimeScale) {
    struct Case {
        // Levels 1 to 10 are taken over as the current level. 11, 0 and -2 are out of range and
        // leave the 7 set below.
        int level, want;
        bool slider;
    } cases[] = {{1, 1, true}, {10, 10, false}, {11, 7, true}, {0, 7, false}, {-2, 7, true}};
    for (auto& c : cases) {
        resetMenuStatics();
        MainMenu::CurrentLevel = 7;
        SceneTestContext ctx;
        ASSERT_EQ(ctx.loadJson(loaderScene(c.slider)), "");
        ctx.runFrames(1);
        GameObject* obj = ctx.world().find("Loader");
        auto* l = obj->getComponent<LoadLevel_splashScript>();
        l->pass_loading_level(c.level);
        // The scale is halved after the bar has started, so the bar must follow game time while it
        // runs and put the scale back to 1 at the end.
        ctx.engine().time().setTimeScale(0.5f);
        ctx.runSeconds(2.5);  // 1.25 s of game time: not done
        EXPECT_TRUE(obj->activeSelf());
        // Together with the first 2.5 s this makes 10.5 s of real time, 5.25 s of game time at
        // half speed, enough for all 101 steps.
        ctx.runSeconds(8.0);
        SCOPED_TRACE(c.level);
        EXPECT_EQ(l->barUpdates, 101);
        EXPECT_FALSE(obj->activeSelf());
        EXPECT_EQ(MainMenu::CurrentLevel, c.want);
        EXPECT_EQ(ctx.engine().time().timeScale(), 1.0f);
        // Shown again, the bar starts from 0.
        obj->setActive(true);
        // No frame runs between activation and this check, so the reset must happen in the
        // activation itself.
        EXPECT_EQ(l->load_val, 0.0f);
    }
}

TEST_F(MenuTest, SplashLoaderStartsTheLevelLoadAfterNineSecondsOfGameTime) {
    SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(R"({"name": "f", "objects": [{"name": "Loader", "components": [
        {"type": "LoadLevel_splashScript", "is_splash": true}]}]})"),
              "");
    // Twelve real seconds are longer than the nine the loader waits, so a loader counting real
    // time would already have left the scene.
    ctx.engine().time().setTimeScale(0);
    ctx.runSeconds(12);
    EXPECT_EQ(ctx.engine().scenes().currentName(), "f") << "stands still at time scale 0";
    ctx.engine().time().setTimeScale(0.5f);
    // Nine seconds of game time take about 18 real seconds at half speed, well inside the limit of
    // 30.
    EXPECT_TRUE(ctx.runUntil([&] { return ctx.engine().scenes().currentName() == "scene2"; }, 30));
    ctx.runFrames(2);
    EXPECT_EQ(ctx.engine().time().timeScale(), 1.0f);
    EXPECT_EQ(ctx.world().find("Loader"), nullptr) << "the finished loading screen is gone";
    // The clock stood still during the first twelve seconds, so reaching 9.0 here proves the wait
    // was counted in game time.
    EXPECT_GE(ctx.engine().time().time(), 9.0);
}

TEST_F(MenuTest, TimedLoadersLoadTheMenuAfterTheirDelay) {
    struct Case {
        const char* type;
        double delay;
    } cases[] = {{"AAA", 3}, {"TestScript", 4}, {"loadingAd", 5}};
    for (auto& c : cases) {
        SceneTestContext ctx;
        ASSERT_EQ(ctx.loadScene("Splash"), "");
        // Stand the splash's own loader down; the timed loader alone decides.
        ctx.world().find("Loader")->setActive(false);
        // The loader component is made by its type name through the registry, so one loop serves
        // all three types.
        GameObject& o = ctx.world().createObject("Timed");
        o.addComponent(Registry::instance().find(c.type)->create());
        // The two checks lie 0.1 s before and 0.1 s after the delay: for AAA at 2.9 s and 3.1 s.
        ctx.runSeconds(c.delay - 0.1);
        EXPECT_EQ(ctx.engine().scenes().currentIndex(), 0) << c.type;
        ctx.runSeconds(0.2);
        EXPECT_EQ(ctx.engine().scenes().currentIndex(), 1) << c.type;
        if (std::string(c.type) == "TestScript") {
            EXPECT_TRUE(ctx.log().contains("PreLoad"));
            EXPECT_TRUE(ctx.log().contains("PostLoad"));
            // More than 200 entries in about four seconds means the script logs again and again
            // while it waits, not once.
            EXPECT_GT(ctx.log().count("Test"), 200u);
        }
    }
}

// Leaving a level by "home" (Splash) or "next" (splash) ends in the menu on level selection, also
// when the level was left from its pause (time scale 0).
TEST_F(MenuTest, SplashByEitherNameFromALevelEndsOnLevelSelection) {
    // The names differ in upper and lower case, and each must find the scene. The home flag picks
    // which of the two class-wide fields tells the menu that a level was left.
    struct Case {
        const char* name;
        bool home;
        float timeScale;
    } cases[] = {{"Splash", true, 1}, {"splash", false, 1}, {"Splash", true, 0}, {"SPLASH", false, 0}};
    for (auto& c : cases) {
        resetMenuStatics();
        SceneTestContext ctx;
        ctx.engine().service<SettingsStore>()->setInt("InitalReward", 1);
        ASSERT_EQ(ctx.loadScene("scene2"), "");
        ctx.runFrames(2);
        (c.home ? GamePlayDesign::LevelPanel : GamePlayDesign::isLevelComplete) = true;
        ctx.engine().time().setTimeScale(c.timeScale);
        ASSERT_TRUE(ctx.engine().scenes().loadScene(c.name));
        // The same limit holds for the rows that start at time scale 0, so a scale left over from
        // a pause must not stall the way to the menu.
        ASSERT_TRUE(ctx.runUntil([&] { return ctx.engine().scenes().currentName() == "MainMenu"; }, 10)) << c.name;
        ctx.runFrames(1);
        auto* panel = ctx.world().find("Canvas/LevelSelctionPanel");
        // A find skips inactive objects, so a result means the panel is showing and null means it
        // is hidden.
        EXPECT_NE(panel, nullptr) << c.name;
        EXPECT_EQ(ctx.world().find("Canvas/NewGamePanel"), nullptr) << "hidden";
    }
}

}  // namespace
}  // namespace vt::test
