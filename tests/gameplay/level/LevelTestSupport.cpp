/*
 * Builds a throwaway content directory, starts the engine on it and puts a fixture level into the
 * gameplay scene before each load. The constructor creates the directory and resets the static
 * game state; load() then stores the choice in MainMenu, writes the patched scene and loads it, so
 * it has to run before the helpers that look at the level or the bike. That state is static, so a
 * second LevelScene resets it for the first one too.
 */
#include "LevelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ads/AdsManager.h"
#include "frontend/MainMenu.h"
#include "gameplay/Checkpoint.h"
#include "gameplay/LevelSave.h"
#include "platform/loop/Engine.h"
#include "riding/BodyTrigger.h"

namespace vt::test {

namespace {
// Parses with exceptions off: a missing or malformed file gives a discarded value, which
// sceneWith() checks for.
Json readJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return Json::parse(ss.str(), nullptr, false);
}
}  // namespace

// Statics outlive a scene, so without this a crash, star or finish from one test would show up in
// the next.
void resetGameStatics() {
    GamePlayDesign::instance.reset();
    GamePlayDesign::isLevelComplete = false;
    GamePlayDesign::LevelPanel = false;
    GamePlayDesign::isMenuAdSkipped = false;
    GamePlayDesign::isCheckPointCollected = false;
    GamePlayDesign::checkPointsPosition = {0, 0, 0};
    GamePlayDesign::isStar = {false, false, false};
    GamePlayDesign::timeS = 0;
    BodyTrigger::finish = false;
    BodyTrigger::Star = 0;
    BodyTrigger::coinsAwarded = 0;
    MainMenu::CurrentLevel = 1;
    MainMenu::CurrentBike = 0;
    MainMenu::Currentlives = 0;
    MainMenu::isAcceleormeter = false;
    Motorcycle_Controller::crash = false;
    Motorcycle_Controller::crashed = false;
    Motorcycle_Controller::isControllable = true;
    Motorcycle_Controller::score = 0;
    Checkpoint::lastPoint.reset();
    AdsManager::calls().clear();
    levelsave::forgetWritten();
}

// Runs inside ctx's initializer and fills contentDir_ through `dir`, so contentDir_ has to stay
// declared before ctx.
app::Options LevelScene::withContent(app::Options options, std::string& dir) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "vantrel-content-XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl holds the real name afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary directory");
    dir = tmpl;
    const fs::path real(VANTREL_CONTENT_DIR);
    for (const auto& e : fs::directory_iterator(real))
        if (e.path().filename() != "scenes") fs::create_symlink(e.path(), fs::path(dir) / e.path().filename());
    // A real directory, not a link: load() writes into it, and through a link that would change
    // the shipped content.
    fs::create_directory(fs::path(dir) / "scenes");
    for (const auto& e : fs::directory_iterator(real / "scenes"))
        if (e.path().filename() != "scene2.json")
            fs::create_symlink(e.path(), fs::path(dir) / "scenes" / e.path().filename());
    options.contentDir = dir;
    return options;
}

LevelScene::LevelScene(app::Options options) : ctx(withContent(std::move(options), contentDir_)) {
    resetGameStatics();
    in = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
}

LevelScene::~LevelScene() {
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    // remove_all deletes the links, not what they point to.
    std::error_code ec;
    std::filesystem::remove_all(contentDir_, ec);
}

std::string LevelScene::sceneWith(const std::string& fixture) const {
    Json scene = readJson(std::string(VANTREL_CONTENT_DIR) + "/scenes/scene2.json");
    Json level = readJson(testPath("gameplay/level/fixtures/" + fixture));
    if (scene.is_discarded() || level.is_discarded()) return "";
    for (Json& o : scene["objects"]) {
        if (o.value("name", "") != "LevelsToEnable") continue;
        // Every child gets the fixture as its single component, so the level number chosen doesn't
        // matter to the course.
        for (Json& child : o["children"]) child["components"] = {{{"type", "LevelContent"}, {"level", level}}};
    }
    return scene.dump();
}

std::string LevelScene::load(LevelChoice choice, const std::string& fixture) {
    MainMenu::CurrentLevel = choice.level;
    MainMenu::CurrentBike = choice.bike;
    MainMenu::Currentlives = choice.lives;
    std::string scene = sceneWith(fixture);
    if (scene.empty()) return "fixture or scene2.json unreadable";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // loadScene reads it.
    std::ofstream(contentDir_ + "/scenes/scene2.json") << scene;
    return ctx.loadScene("scene2");
}

GamePlayDesign& LevelScene::level() {
    GamePlayDesign* g = GamePlayDesign::Instance();
    EXPECT_NE(g, nullptr);
    return *g;
}

Motorcycle_Controller* LevelScene::bike() {
    GameObject* o = ctx.world().findWithTag("OurPlayer");
    return o ? o->getComponent<Motorcycle_Controller>() : nullptr;
}

void LevelScene::runCountdown() { ctx.runSeconds(3.6); }

void LevelScene::holdThrottle(bool on) {
    if (on)
        in->keyDown(Key::UpArrow, in->nextFrame());
    else
        in->keyUp(Key::UpArrow, in->nextFrame());
}

std::string LevelScene::panel() { return level().panelShown(); }

// Returns quietly when maxSeconds run out, so callers check the phase themselves. Instance() is
// tested first because it can be null.
void LevelScene::runUntilPhase(const std::string& phase, double maxSeconds) {
    ctx.runUntil([&] { return GamePlayDesign::Instance() && GamePlayDesign::Instance()->phase() == phase; },
                 maxSeconds);
}

}  // namespace vt::test
