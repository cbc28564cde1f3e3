// The gameplay scene assembling a level and running it: floors and skies by level number, the
// chosen level and bike, the countdown and start light, the clock, the lives labels and the
// stored lives.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "LevelTestSupport.h"
#include "ads/AdsManager.h"
#include "frontend/MainMenu.h"
#include "gameplay/BikeContent.h"
#include "gameplay/LevelContent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sky.h"
#include "platform/services/AppServices.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "riding/BodyTrigger.h"

namespace vt::test {
namespace {

// One row of the level table: what a level number must give once its scene is loaded. The floors
// string is compared whole with one built from the scene, so it needs exactly one character per
// floor, in the order of the scene's floors array.
struct FloorCase {
    int level;
    const char* floors;  // per floor 0..6: '1' on, '0' off (scene: only floor 5 on)
    // Must be one of the keys of the map in the test body, as the lookup there throws on any other
    // name.
    const char* sky;     // field name of the sky in force
};

// Carries no state of its own: every row runs as a separate test that loads its own scene, so one
// level cannot leave floors or a sky behind for the next.
class FloorsAndSky : public ::testing::TestWithParam<FloorCase> {};

TEST_P(FloorsAndSky, FollowTheLevelNumber) {
    const FloorCase c = GetParam();
    LevelScene s;
    ASSERT_EQ(s.load({c.level, 0, 3}), "");
    GamePlayDesign& g = s.level();
    ASSERT_EQ(g.floors.size(), 7u);
    std::string got;
    // Folding the flags into one string makes a failure print the whole pattern. For level 9,
    // "0010110" means floors 2, 4 and 5 are on and the other four are off.
    for (auto& f : g.floors) got += f->activeSelf() ? '1' : '0';
    EXPECT_EQ(got, c.floors) << "level " << c.level;
    const MaterialRef sky = Sky::of(s.ctx.world()).skybox;
    // The table names skies by text, while the scene holds materials; this map joins the two,
    // built from the loaded scene so that the very same references are compared.
    const std::map<std::string, MaterialRef> skies = {
        {"skyboxMaterial", g.skyboxMaterial}, {"OldSky", g.OldSky}, {"SeaSkyBox", g.SeaSkyBox}, {"CitySky", g.CitySky}};
    EXPECT_EQ(sky, skies.at(c.sky)) << "level " << c.level;
    EXPECT_FALSE(g.Snow->activeSelf());
    EXPECT_FALSE(g.Firewoks->activeSelf());
}

// Band edges of the table, and the levels the rows overlap on.
INSTANTIATE_TEST_SUITE_P(
    Levels, FloorsAndSky,
    ::testing::Values(FloorCase{1, "0000010", "skyboxMaterial"}, FloorCase{3, "0000010", "skyboxMaterial"},
                      FloorCase{5, "0000010", "skyboxMaterial"}, FloorCase{6, "0000000", "skyboxMaterial"},
                      FloorCase{7, "0000000", "skyboxMaterial"}, FloorCase{8, "0000000", "skyboxMaterial"},
                      FloorCase{9, "0010110", "SeaSkyBox"}, FloorCase{11, "0010110", "SeaSkyBox"},
                      FloorCase{12, "0001000", "SeaSkyBox"}, FloorCase{13, "0001000", "SeaSkyBox"},
                      FloorCase{14, "1000000", "SeaSkyBox"}, FloorCase{18, "1000000", "SeaSkyBox"},
                      FloorCase{19, "0100000", "CitySky"}, FloorCase{28, "0100000", "CitySky"},
                      FloorCase{29, "0010000", "SeaSkyBox"}, FloorCase{38, "0010000", "SeaSkyBox"},
                      FloorCase{39, "0000001", "OldSky"}, FloorCase{40, "0000001", "OldSky"},
                      FloorCase{43, "0000001", "OldSky"}, FloorCase{44, "0000000", "SeaSkyBox"},
                      FloorCase{46, "0000000", "SeaSkyBox"}, FloorCase{48, "0000000", "SeaSkyBox"},
                      FloorCase{50, "0000010", "SeaSkyBox"}),
    [](const auto& info) { return "level" + std::to_string(info.param.level); });

// Loads level 2 with bike 4 and 7 lives. Levels count from 1 but children from 0, so level 2 is
// child 1; bikes count from 0, and number 4 is the one named "Bike 4".
TEST(LevelAssembly, BuildsOnlyTheChosenLevelAndBike) {
    LevelScene s;
    ASSERT_EQ(s.load({2, 4, 7}), "");
    s.ctx.runFrames(1);
    GamePlayDesign& g = s.level();
    Transform& levels = g.LevelsToEnable->transform();
    // Three children give the chosen one a neighbour on each side, so picking a level one too low
    // or one too high would both show up in the loop.
    ASSERT_GE(levels.childCount(), 3);
    for (int i = 0; i < levels.childCount(); ++i) {
        auto* content = levels.child(i)->gameObject().getComponent<LevelContent>();
        ASSERT_NE(content, nullptr);
        // Built and active must agree for every child: a level that was built but left off, or
        // switched on without being built, fails one of these two checks.
        EXPECT_EQ(content->built(), i == 1) << "child " << i;
        EXPECT_EQ(levels.child(i)->gameObject().activeSelf(), i == 1);
    }
    EXPECT_GT(levels.child(1)->childCount(), 0) << "the chosen level's content was built";
    // The chosen bike's rig was built at the top of the scene in its placeholder's stead; the
    // other six stay inside as placeholders, never built.
    Transform& bikes = g.BikesToEnable->transform();
    ASSERT_EQ(bikes.childCount(), 6);
    for (int i = 0; i < bikes.childCount(); ++i) {
        GameObject& placeholder = bikes.child(i)->gameObject();
        auto* lazy = placeholder.getComponent<BikeContent>();
        ASSERT_NE(lazy, nullptr) << placeholder.name();
        EXPECT_FALSE(lazy->built()) << placeholder.name();
        EXPECT_EQ(bikes.child(i)->childCount(), 0) << placeholder.name();
        EXPECT_NE(placeholder.name(), "Bike 4");
    }
    EXPECT_EQ(s.ctx.world().findObjectsOfType<Motorcycle_Controller>(true).size(), 1u) << "one rig in the scene";
    GameObject* bike = s.ctx.world().findWithTag("OurPlayer");
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(bike->name(), "Bike 4");
    EXPECT_EQ(bike->transform().parent(), nullptr);
    EXPECT_TRUE(bike->activeInHierarchy());
    EXPECT_EQ(g.Player.get(), bike);
    ASSERT_NE(bike->getComponent<Motorcycle_Controller>(), nullptr);
    EXPECT_GT(bike->transform().childCount(), 0) << "the rig's parts";
    // The rig takes the name its placeholder had, so a search by name could find either. Getting
    // the tagged rig back shows that the placeholder no longer answers to it.
    EXPECT_EQ(s.ctx.world().findIncludingInactive("Bike 4"), bike) << "the placeholder went";
    // Paths: level 2 shows the second route piece only.
    EXPECT_FALSE(g.Paths[0]->activeSelf());
    EXPECT_TRUE(g.Paths[1]->activeSelf());
    EXPECT_EQ(GamePlayDesign::Instance(), &g);
}

TEST(LevelAssembly, LevelsToEnableFollowsTheLevelFilesPresent) {
    // One child per level file, in order; the generator writes them (make_scene2.py).
    resetGameStatics();
    SceneTestContext ctx;
    ASSERT_EQ(ctx.loadScene("scene2"), "");
    GameObject* levels = ctx.find("LevelsToEnable");
    ASSERT_NE(levels, nullptr);
    // Files are tried from number 1 up until one cannot be opened, so a gap ends the count: with
    // files 1, 2 and 4 present the result is 2.
    int files = 0;
    while (std::ifstream(std::string(VANTREL_CONTENT_DIR) + "/" + LevelContent::fileFor(files + 1))) ++files;
    ASSERT_GE(files, 3);
    ASSERT_EQ(levels->transform().childCount(), files) << "run content/templates/gameplay/make_scene2.py";
    for (int i = 0; i < files; ++i)
        EXPECT_EQ(levels->transform().child(i)->gameObject().getComponent<LevelContent>()->file,
                  LevelContent::fileFor(i + 1));
}

// Each case swaps the first level's components for a single LevelContent that cannot work: a file
// that is not there, no file at all, or an inline level with an unknown component type. Loading
// must still succeed, with the trouble told in the log.
TEST(LevelAssembly, ALevelThatCannotBeBuiltIsOneLogLineAndAnEmptyChild) {
    struct Case {
        const char* content;  // the LevelContent fields, as JSON
        const char* logged;
    };
    const Case cases[] = {{R"({"file": "levels/level99.json"})", "'levels/level99.json' cannot be read"},
                          {R"({})", "LevelContent: Level 1 names no level file"},
                          {R"({"level": {"name": "Bad", "components": [{"type": "NoSuchThing"}]}})", "NoSuchThing"}};
    for (const Case& c : cases) {
        // Game statics outlive a context, so each case clears them before making its own. The
        // cases also depend on level 1 being the chosen one afterwards, since its child is the one
        // edited.
        resetGameStatics();
        SceneTestContext ctx;
        // The scene is edited as parsed JSON in memory and passed on as text, so the file on disk
        // stays as it is.
        std::ifstream in(std::string(VANTREL_CONTENT_DIR) + "/scenes/scene2.json");
        Json scene = Json::parse(in);
        for (Json& o : scene["objects"])
            if (o.value("name", "") == "LevelsToEnable") {
                Json content = Json::parse(c.content);
                // The type is added here so that a case lists only the fields it is about; the
                // empty object of the second case becomes a LevelContent with nothing but its
                // type.
                content["type"] = "LevelContent";
                o["children"][0]["components"] = Json::array({content});
            }
        ASSERT_EQ(ctx.loadJson(scene.dump()), "") << c.content;
        ctx.runFrames(2);
        EXPECT_TRUE(ctx.log().contains(c.logged)) << c.content;
        EXPECT_TRUE(ctx.log().contains("LevelContent: Level 1")) << c.content;
        GameObject* child = ctx.find("LevelsToEnable/Level 1");
        ASSERT_NE(child, nullptr);
        // The child itself stays, but nothing may hang below it, not even the "Bad" object of the
        // third case.
        EXPECT_EQ(child->transform().childCount(), 0) << c.content;
        EXPECT_NE(ctx.world().findWithTag("OurPlayer"), nullptr) << "the scene itself still runs";
    }
}

// scene2 with BikesToEnable's children edited by `edit` (each child's JSON and its index).
template <class Edit>
std::string scene2WithBikes(Edit edit) {
    // The callback gets a reference into the parsed scene, so it can change one field or replace
    // the whole child. The result is text, ready for loadJson.
    std::ifstream in(std::string(VANTREL_CONTENT_DIR) + "/scenes/scene2.json");
    Json scene = Json::parse(in);
    for (Json& o : scene["objects"])
        if (o.value("name", "") == "BikesToEnable")
            for (std::size_t i = 0; i < o["children"].size(); ++i) edit(o["children"][i], static_cast<int>(i));
    return scene.dump();
}

// The pose of every part of the rig, bit for bit, after riding with the throttle held.
std::vector<float> rigPoseAfterRide(const std::string& sceneJson, int bike) {
    // The menu's choices are set after the reset and before the scene is loaded, so that this run
    // starts from the level and bike asked for and not from those of an earlier run.
    resetGameStatics();
    MainMenu::CurrentLevel = 3;
    MainMenu::CurrentBike = bike;
    SceneTestContext ctx;
    auto* in = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
    // An empty result means the run failed, here or at the check after the ride. Callers must test
    // the size first, as two failed runs would otherwise compare as equal.
    if (!in || !ctx.loadJson(sceneJson).empty()) return {};
    ctx.runFrames(1);
    in->keyDown(Key::UpArrow, in->nextFrame());
    ctx.runFrames(420);  // the countdown and four seconds of riding
    std::vector<float> out;
    GameObject* rig = ctx.world().findWithTag("OurPlayer");
    Motorcycle_Controller* mc = Motorcycle_Controller::instance.get();
    if (!rig || !mc || mc->body->position().x < 5) return {};  // it must have ridden off
    // A std::function, because the lambda has to call itself by name. It visits a parent before
    // its children and adds seven floats per part, so two rigs with the same hierarchy give their
    // values in the same order.
    std::function<void(const Transform&)> walk = [&](const Transform& t) {
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        for (const Transform* c : t.children()) walk(*c);
    };
    walk(rig->transform());
    return out;
}

TEST(LevelAssembly, ARigBuiltWhenChosenRidesExactlyAsOneBuiltWithTheScene) {
    // The same scene with every rig built up front (as the scene once held them).
    const std::string eager = scene2WithBikes([](Json& child, int) {
        // The full rig entry sits inside the placeholder's first component; it is lifted out to
        // take the placeholder's place. It is marked inactive, or all the rigs would be live in
        // the scene together.
        Json rig = child["components"][0]["bike"];
        rig["active"] = false;
        child = rig;
    });
    std::ifstream in(std::string(VANTREL_CONTENT_DIR) + "/scenes/scene2.json");
    // The untouched file text, not a parsed copy. The extra parentheses around the first iterator
    // keep the line from being read as a function declaration.
    const std::string lazy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int bike : {0, 5}) {
        const std::vector<float> a = rigPoseAfterRide(eager, bike), b = rigPoseAfterRide(lazy, bike);
        // More than 100 floats at seven per part means at least 15 parts, which also rules out the
        // empty result of a failed run.
        ASSERT_GT(a.size(), 100u) << "bike " << bike;
        ASSERT_EQ(a.size(), b.size()) << "bike " << bike;
        // Comparing bytes is stricter than comparing floats: even 0.0 against -0.0 would fail.
        // Both runs get the same input on the same frames, so any difference comes from how the
        // rig was built.
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "bike " << bike;
    }
}

TEST(LevelAssembly, ABikeThatCannotBeBuiltIsOneLogLineAndTheSceneRuns) {
    struct Case {
        const char* bike;  // the chosen placeholder's "bike" entry, as JSON
        const char* logged;
    };
    const Case cases[] = {
        {R"({"template": "templates/bike99.json", "name": "Bike 2"})", "'templates/bike99.json' cannot be read"},
        {R"(null)", "BikeContent: Bike 2 (bike) holds no rig entry"},
        {R"({"name": "Bike 2", "components": [{"type": "NoSuchThing"}]})", "NoSuchThing"},
    };
    for (const Case& c : cases) {
        resetGameStatics();
        MainMenu::CurrentBike = 2;
        SceneTestContext ctx;
        const std::string scene = scene2WithBikes([&](Json& child, int i) {
            // Index 2 matches the chosen bike. Only the rig entry is replaced, so the placeholder
            // keeps its BikeContent; in the second case the entry exists but holds JSON null.
            if (i == 2) child["components"][0]["bike"] = Json::parse(c.bike);
        });
        ASSERT_EQ(ctx.loadJson(scene), "") << c.bike;
        ctx.runFrames(2);
        EXPECT_TRUE(ctx.log().contains(c.logged)) << c.bike;
        EXPECT_EQ(ctx.world().findWithTag("OurPlayer"), nullptr) << c.bike;
        EXPECT_EQ(ctx.world().findObjectsOfType<Motorcycle_Controller>(true).size(), 0u) << "no other rig built";
        // The opposite of a successful build, where the placeholder goes: here it remains, and no
        // other bike is built in place of the chosen one.
        EXPECT_NE(ctx.world().findIncludingInactive("Bike 2"), nullptr) << "the placeholder stays";
    }
}

TEST(Countdown, ReadsThreeTwoOneGoThenTheLightTurnsGreenAndTheHudShows) {
    LevelScene s;
    ASSERT_EQ(s.load(), "");
    GamePlayDesign& g = s.level();
    auto* light = g.FSignal->getComponent<MeshRenderer>();
    // Taken before the countdown runs, as the baseline: the samples count the light as green once
    // its material differs from this one.
    const MaterialRef red = light->sharedMaterial(0);
    // Times are seconds since the load, picked just either side of each change. At 0.95 the timer
    // is at 2.549 and still reads "3"; at 1.05 it is at 2.449 and reads "2". An empty text means
    // that the label is hidden.
    struct Sample {
        double at;
        const char* text;
        bool hud, green;
    };
    // StartTimer starts at 3.499: "3" above 2.5, "2" above 1.5, "1" above 1.0, then "GO!" to 0.5.
    const Sample samples[] = {{0.4, "3", false, false},    {0.95, "3", false, false},   {1.05, "2", false, false},
                              {1.95, "2", false, false},   {2.05, "1", false, false},   {2.45, "1", false, false},
                              {2.55, "GO!", false, false}, {2.95, "GO!", false, false}, {3.05, "", true, true}};
    double t = 0;
    for (const Sample& x : samples) {
        // runSeconds takes a duration, not a point in time, so only the gap since the last sample
        // is run: 0.55 s between 0.4 and 0.95.
        s.ctx.runSeconds(x.at - t);
        t = x.at;
        if (*x.text) {
            EXPECT_EQ(g.TimerText->text, x.text) << "at " << x.at << " s";
            EXPECT_TRUE(g.TimerText->gameObject().activeSelf());
        } else {
            EXPECT_FALSE(g.TimerText->gameObject().activeSelf()) << "at " << x.at << " s";
        }
        EXPECT_EQ(g.HUD->activeSelf(), x.hud) << "at " << x.at << " s";
        EXPECT_EQ(light->sharedMaterial(0) != red, x.green) << "at " << x.at << " s";
        // Holds for the last sample too: the HUD is already up at 3.05 s while the phase is still
        // the countdown, and riding is only expected by 3.65 s.
        EXPECT_EQ(g.phase(), "countdown");
    }
    s.ctx.runSeconds(0.6);
    EXPECT_EQ(g.phase(), "riding");
    EXPECT_EQ(g.GameTimerText->text, "00:00");
}

TEST(Clock, ShowsMinutesAndSecondsAndStopsAtTheFinish) {
    LevelScene s;
    ASSERT_EQ(s.load(), "");
    GamePlayDesign& g = s.level();
    s.runCountdown();
    ASSERT_EQ(g.phase(), "riding");
    // The clock may have moved on during the countdown helper, so that part is taken off to land
    // at 61.7 s in total. The 0.7 keeps frame rounding away from the next full second, and timeS
    // still holds 61.
    const float ridden = g.GameStartTimer;
    s.ctx.runSeconds(61.7 - ridden);
    EXPECT_EQ(g.GameTimerText->text, "01:01");
    EXPECT_EQ(GamePlayDesign::timeS, 61.0f);
    EXPECT_EQ(g.minutes, 1);
    EXPECT_EQ(g.seconds, 1);
    // Setting the flag directly is enough to stop the clock, with no need to ride to the finish;
    // five more seconds must change neither the label nor timeS.
    BodyTrigger::finish = true;
    s.ctx.runSeconds(5);
    EXPECT_EQ(g.GameTimerText->text, "01:01");
    EXPECT_EQ(GamePlayDesign::timeS, 61.0f);
}

TEST(Clock, MinutesBeyondNinetyNineShowInFull) {
    LevelScene s;
    ASSERT_EQ(s.load(), "");
    GamePlayDesign& g = s.level();
    s.runCountdown();
    // Sets the clock ahead instead of running it for 100 minutes: 6004.5 s is 100 minutes and 4.5
    // s, and the half second leaves room for the frame that follows.
    g.GameStartTimer = 100 * 60 + 4.5f;
    s.ctx.runFrames(1);
    EXPECT_EQ(g.GameTimerText->text, "100:04");
}

struct LivesCase {
    int current;     // MainMenu.Currentlives at level start
    int stored;      // "lives" before
    const char* n;   // lives[0]
    const char* xn;  // lives[1]
    int storedAfter;
    bool continueShown;
};

TEST(Lives, LabelsStoredLivesAndTheFailPanelButtons) {
    // In these rows the stored count becomes the lower of the two numbers, unless the allowance is
    // negative. The first label does not go below 0, nor the second below 1. Continue follows the
    // stored count left over: with -1 and 2 stored it still shows.
    const LivesCase cases[] = {
        {5, 3, "5", "x 5", 3, true},                                 // never raised here
        {2, 3, "2", "x 2", 2, true},                                 // lowered
        {3, 3, "3", "x 3", 3, true},  {0, 4, "0", "x 1", 0, false},  // no life left: the video is offered instead
        {-1, 2, "0", "x 1", 2, true},                                // a negative allowance is never stored
    };
    for (const LivesCase& c : cases) {
        LevelScene s;
        // Has to come before the load, because the level start is what may lower the stored value.
        s.ctx.engine().service<SettingsStore>()->setInt("lives", c.stored);
        ASSERT_EQ(s.load({1, 0, c.current}), "");
        s.ctx.runFrames(1);
        GamePlayDesign& g = s.level();
        EXPECT_EQ(g.lives[0]->text, c.n) << "lives " << c.current;
        EXPECT_EQ(g.lives[1]->text, c.xn) << "lives " << c.current;
        EXPECT_EQ(s.ctx.engine().service<SettingsStore>()->getInt("lives"), c.storedAfter) << "lives " << c.current;
        EXPECT_EQ(g.ContAndrewardVideoButton[0]->activeSelf(), c.continueShown) << "lives " << c.current;
        EXPECT_EQ(g.ContAndrewardVideoButton[1]->activeSelf(), !c.continueShown) << "lives " << c.current;
    }
}

TEST(LevelStart, ResetsTheAttemptAndAsksForTheBanner) {
    LevelScene s;
    // Leftovers of an earlier attempt, set to values the level start has to clear; with the
    // defaults the checks below would prove nothing.
    GamePlayDesign::LevelPanel = true;
    GamePlayDesign::isMenuAdSkipped = true;
    BodyTrigger::Star = 2;
    ASSERT_EQ(s.load(), "");
    s.ctx.runFrames(1);
    EXPECT_FALSE(GamePlayDesign::LevelPanel);
    EXPECT_FALSE(GamePlayDesign::isMenuAdSkipped);
    EXPECT_EQ(BodyTrigger::Star, 0);
    EXPECT_EQ(s.ctx.engine().time().timeScale(), 1.0f);
    EXPECT_TRUE(s.ctx.engine().service<AppServices>()->screenSleepNever());
    EXPECT_FALSE(s.level().LevelCompleteCam->activeSelf());
    EXPECT_TRUE(s.level().OriginalFlag->activeSelf());
    const std::vector<std::string> banner = {"hideBanner2", "showBanner"};
    // Comparing the whole list checks the order as well, and that the start of a level makes no
    // other ad call.
    EXPECT_EQ(AdsManager::calls(), banner);
}

TEST(LevelStart, ScrollsTheBannersThirdMaterialWithGameTime) {
    LevelScene s;
    ASSERT_EQ(s.load(), "");
    s.ctx.runSeconds(1);
    GamePlayDesign& g = s.level();
    // Read after the run, because the offset is expected to be the current game time multiplied by
    // the speed. Only y scrolls, and x must stay at exactly zero.
    const float t = static_cast<float>(s.ctx.engine().time().time());
    for (auto& r : g.rend) {
        ASSERT_GE(r->materialCount(), 3);
        EXPECT_NEAR(r->material(2).mainTextureOffset.y, t * g.scrollSpeed, 1e-3f);
        EXPECT_EQ(r->material(2).mainTextureOffset.x, 0.0f);
    }
}

}  // namespace
}  // namespace vt::test
