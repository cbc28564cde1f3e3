// The whole road through the front end on the real scenes and physics, headless: the splash
// leads to the menu, the first-run gift is claimed, level 1 is chosen from level selection and
// ridden to the finish at full throttle, "next" leads through the splash back to level selection
// with level 2 open and the won coins shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "SceneTestContext.h"
#include "ads/AdsManager.h"
#include "frontend/MainMenu.h"
#include "gameplay/GamePlayDesign.h"
#include "gameplay/ClassWideState.h"
#include "gameplay/Practice.h"
#include "gameplay/PracticeRide.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/WindowRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "riding/BodyTrigger.h"

namespace vt::test {
namespace {

GameObject* findAny(World& w, const std::string& path) {
    auto slash = path.find('/');
    for (GameObject* r : w.roots())
        if (r->name() == path.substr(0, slash)) {
            if (slash == std::string::npos) return r;
            Transform* t = r->transform().find(path.substr(slash + 1));
            return t ? &t->gameObject() : nullptr;
        }
    return nullptr;
}

// Clicks a scene button as a tap would (only when it can be pressed).
void click(SceneTestContext& ctx, const std::string& path) {
    GameObject* o = findAny(ctx.world(), path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path << " is not shown";
    auto* b = o->getComponent<Button>();
    ASSERT_NE(b, nullptr) << path;
    ASSERT_TRUE(b->isInteractable()) << path;
    b->click();
}

std::string scene(SceneTestContext& ctx) { return ctx.engine().scenes().currentName(); }

// The real content, but level 1 of the gameplay scene is the short flat course of the level tests,
// which full throttle finishes (the real courses need a rider; their proofs are replays).
class ShortLevelContent {
public:
    ShortLevelContent() {
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / ("vantrel-flow-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        const fs::path real = VANTREL_CONTENT_DIR;
        for (const auto& e : fs::directory_iterator(real))
            if (e.path().filename() != "scenes") fs::create_symlink(e.path(), dir_ / e.path().filename());
        for (const auto& e : fs::directory_iterator(real / "scenes"))
            if (e.path().filename() != "scene2.json")
                fs::create_symlink(e.path(), dir_ / "scenes" / e.path().filename());
        std::ifstream sceneIn(real / "scenes/scene2.json");
        std::ifstream levelIn(testPath("gameplay/level/fixtures/short_level.json"));
        nlohmann::json scene = nlohmann::json::parse(sceneIn, nullptr, false);
        nlohmann::json level = nlohmann::json::parse(levelIn, nullptr, false);
        for (auto& o : scene["objects"])
            if (o.value("name", "") == "LevelsToEnable")
                o["children"][0]["components"] = {{{"type", "LevelContent"}, {"level", level}}};
        std::ofstream(dir_ / "scenes/scene2.json") << scene.dump();
    }
    ~ShortLevelContent() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    app::Options options() const {
        app::Options o;
        o.contentDir = dir_.string();
        return o;
    }

private:
    std::filesystem::path dir_;
};

void rideThroughTheFrontEnd(bool window) {
    // A fresh start's class-wide fields: earlier tests in this binary leave theirs (a bonus life
    // granted by an ad, a finish).
    ClassWideState{}.restore();
    BodyTrigger::finish = false;
    MainMenu::CurrentLevel = 1;
    MainMenu::CurrentBike = 0;
    MainMenu::MenuBool = true;
    GamePlayDesign::LevelPanel = GamePlayDesign::isLevelComplete = false;
    ShortLevelContent content;
    SceneTestContext ctx(content.options());
    if (window) {
        // The GL renderer in a hidden window (offscreen, or the X display under Xvfb) draws every
        // frame of the ride on top of the headless set-up.
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions wo;
        wo.hidden = true;
        wo.vsync = false;
        std::string why;
        auto renderer = createWindowRenderer(ctx.engine(), wo, why);
        if (!renderer) GTEST_SKIP() << "no GL context: " << why;
        // The headless renderer leaves the frame before its service entry is replaced.
        if (Renderer* old = ctx.engine().service<Renderer>()) ctx.engine().removeSystem(*old);
        ctx.engine().provide<Renderer>(renderer).addUiSource(*ctx.engine().service<UiSystem>());
    }
    ASSERT_EQ(ctx.loadScene("0"), "");
    EXPECT_EQ(scene(ctx), "Splash");
    ASSERT_TRUE(ctx.runUntil([&] { return scene(ctx) == "MainMenu"; }, 5));
    ctx.runFrames(1);
    click(ctx, "Canvas/InitialRewardPanel/Box/Claim");
    ctx.runFrames(1);
    EXPECT_EQ(findAny(ctx.world(), "Canvas/Top Bar/Coins")->getComponent<Text>()->text, "1000");
    click(ctx, "Canvas/NewGamePanel/Play");
    ctx.runFrames(1);
    click(ctx, "Canvas/LevelSelctionPanel/List/Content/Page 1/Level 1");
    EXPECT_EQ(MainMenu::Currentlives, 3);
    ASSERT_TRUE(ctx.runUntil([&] { return scene(ctx) == "scene2"; }, 5));

    auto* in = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
    ASSERT_NE(in, nullptr);
    in->keyDown(Key::UpArrow, in->nextFrame());
    ASSERT_TRUE(ctx.runUntil([] { return BodyTrigger::finish; }, 30)) << "level 1 finished at full throttle";
    in->keyUp(Key::UpArrow, in->nextFrame());
    const int coins = ctx.engine().service<SettingsStore>()->getInt("coins");
    EXPECT_GT(coins, 1000) << "the finish paid";
    ASSERT_TRUE(ctx.runUntil(
        [&] {
            GameObject* next = findAny(ctx.world(), "Panels/LevelCompletePanel/Next");
            return next && next->activeInHierarchy();
        },
        10));
    click(ctx, "Panels/LevelCompletePanel/Next");
    ASSERT_TRUE(ctx.runUntil([&] { return scene(ctx) == "MainMenu"; }, 10));
    ctx.runFrames(2);

    EXPECT_TRUE(findAny(ctx.world(), "Canvas/LevelSelctionPanel")->activeSelf());
    EXPECT_FALSE(findAny(ctx.world(), "Canvas/NewGamePanel")->activeSelf());
    EXPECT_EQ(findAny(ctx.world(), "Canvas/Top Bar/Coins")->getComponent<Text>()->text, std::to_string(coins));
    auto open = [&](int n) {
        return findAny(ctx.world(), "Canvas/LevelSelctionPanel/List/Content/Page 1/Level " + std::to_string(n))
            ->getComponent<Button>()
            ->interactable;
    };
    EXPECT_TRUE(open(2));
    EXPECT_FALSE(open(3));
    EXPECT_EQ(ctx.engine().service<SettingsStore>()->getInt("levels"), 1);
    if (window) EXPECT_GT(ctx.engine().service<Renderer>()->stats().uiQuads, 0);
}

// The PRACTICE switch of level selection: level 1 chosen from the menu is ridden as practice (the
// attempt begins with a load during a frame, the clock mid-step), a rewind on the way comes back
// to the very state of that frame, the finish pays and opens nothing, WATCH replays the ride to
// its panel, and back in the menu the switch is still on until turned off.
TEST(MenuFlow, PracticeFromLevelSelectionRewindsPaysNothingAndWatches) {
    struct Off {
        ~Off() { Practice::on = false; }
    } off;
    BodyTrigger::finish = false;
    MainMenu::CurrentLevel = 1;
    MainMenu::CurrentBike = 0;
    MainMenu::MenuBool = true;
    GamePlayDesign::LevelPanel = GamePlayDesign::isLevelComplete = false;
    ShortLevelContent content;
    SceneTestContext ctx(content.options());
    ASSERT_EQ(ctx.loadScene("0"), "");
    ASSERT_TRUE(ctx.runUntil([&] { return scene(ctx) == "MainMenu"; }, 5));
    ctx.runFrames(1);
    click(ctx, "Canvas/InitialRewardPanel/Box/Claim");
    ctx.runFrames(1);
    click(ctx, "Canvas/NewGamePanel/Play");
    ctx.runFrames(1);
    Text* label = findAny(ctx.world(), "Canvas/LevelSelctionPanel/Practice/Label")->getComponent<Text>();
    EXPECT_EQ(label->text, "PRACTICE: OFF");
    click(ctx, "Canvas/LevelSelctionPanel/Practice");
    EXPECT_EQ(label->text, "PRACTICE: ON");
    EXPECT_TRUE(Practice::on);
    click(ctx, "Canvas/LevelSelctionPanel/List/Content/Page 1/Level 1");
    ASSERT_TRUE(ctx.runUntil([&] { return scene(ctx) == "scene2"; }, 5));
    EXPECT_TRUE(findAny(ctx.world(), "Practice HUD/Practice Mode")->activeSelf()) << "the HUD says practice";

    auto* in = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
    auto* practice = ctx.engine().service<PracticeRide>();
    auto* physics = ctx.engine().service<PhysicsWorld>();
    in->keyDown(Key::UpArrow, in->nextFrame());
    std::vector<std::uint64_t> hashes;  // after frame i + 1 of the attempt
    for (int i = 0; i < 200; ++i) {
        ctx.runFrames(1);
        ASSERT_EQ(practice->framesRidden(), hashes.size() + 1);
        hashes.push_back(physics->stateHash());
    }
    ASSERT_TRUE(practice->rewindNow(150));
    EXPECT_EQ(physics->stateHash(), hashes[149]) << "the rewound world is the ride's at frame 150";
    ASSERT_TRUE(ctx.runUntil([] { return BodyTrigger::finish; }, 30));
    ASSERT_TRUE(ctx.runUntil([&] { return GamePlayDesign::Instance()->panelShown() == "complete"; }, 10));
    SettingsStore& store = *ctx.engine().service<SettingsStore>();
    EXPECT_EQ(store.getInt("coins"), 1000) << "the gift only";
    EXPECT_EQ(store.getInt("levels"), 0);
    click(ctx, "Panels/LevelCompletePanel/Watch");
    ctx.runFrames(1);
    EXPECT_TRUE(practice->watching());
    ASSERT_TRUE(ctx.runUntil([&] { return !practice->watching(); }, 30));
    EXPECT_EQ(GamePlayDesign::Instance()->panelShown(), "complete");
    EXPECT_EQ(store.getInt("coins"), 1000);
    click(ctx, "Panels/LevelCompletePanel/Home");
    ASSERT_TRUE(ctx.runUntil([&] { return scene(ctx) == "MainMenu"; }, 10));
    ctx.runFrames(2);
    EXPECT_FALSE(findAny(ctx.world(), "Canvas/LevelSelctionPanel/List/Content/Page 1/Level 2")
                     ->getComponent<Button>()
                     ->interactable)
        << "practice opened no level";
    label = findAny(ctx.world(), "Canvas/LevelSelctionPanel/Practice/Label")->getComponent<Text>();
    EXPECT_EQ(label->text, "PRACTICE: ON");
    click(ctx, "Canvas/LevelSelctionPanel/Practice");
    EXPECT_FALSE(Practice::on);
}

TEST(MenuFlow, SplashMenuLevelOneFinishNextBackToLevelSelection) { rideThroughTheFrontEnd(false); }
TEST(MenuFlow, TheSameRideDrawnInTheWindow) { rideThroughTheFrontEnd(true); }

}  // namespace
}  // namespace vt::test
