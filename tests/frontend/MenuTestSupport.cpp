/*
 * Builds a headless copy of the menu for the tests to drive. Class-wide fields outlive a scene, so
 * they have to be reset before a MenuScene is made; its constructor then writes the preset into
 * the store, loads the scene and runs one frame. After that, tests press buttons by name through
 * the menu controller and read back panels, texts and level buttons by their path in the scene.
 */
#include "MenuTestSupport.h"

#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "riding/BodyTrigger.h"

namespace vt::test {

void resetMenuStatics() {
    MainMenu::CurrentLevel = 1;
    MainMenu::CurrentBike = 0;
    MainMenu::Currentlives = 0;
    MainMenu::isAcceleormeter = false;
    MainMenu::LoadLvl = false;
    MainMenu::MenuBool = true;
    MainMenu::ReusableLives = 0;
    MainMenu::menuBonusLives = 0;
    GamePlayDesign::isLevelComplete = false;
    GamePlayDesign::LevelPanel = false;
    GamePlayDesign::isMenuAdSkipped = false;
    GamePlayDesign::isCheckPointCollected = false;
    GamePlayDesign::isStar = {false, false, false};
    BodyTrigger::Star = 0;
    // The recorded ad calls are shared state too, and calls left from an earlier test would upset
    // later counts.
    AdsManager::calls().clear();
}

namespace {
app::Options seeded(unsigned long long seed) {
    app::Options o;
    o.seed = seed;
    return o;
}
}  // namespace

MenuScene::MenuScene(const Preset& preset, unsigned long long seed) : ctx(seeded(seed)) {
    // The preset goes into the store before the scene loads, so start-up code already reads these
    // values.
    for (auto& [k, v] : preset) {
        if (auto* i = std::get_if<int>(&v))
            store().setInt(k, *i);
        else
            store().setString(k, std::get<std::string>(v));
    }
    std::string err = ctx.loadScene("MainMenu");
    EXPECT_EQ(err, "");
    ctx.runFrames(1);
    // The start-up calls are moved aside, so a test that counts ads sees just those caused by its
    // own actions.
    startupAds = AdsManager::calls();
    AdsManager::calls().clear();
}

MainMenu& MenuScene::menu() {
    MainMenu* m = ctx.world().findObjectOfType<MainMenu>();
    if (!m) throw std::runtime_error("no menu controller");
    return *m;
}

SettingsStore& MenuScene::store() { return *ctx.engine().service<SettingsStore>(); }

GameObject* MenuScene::obj(const std::string& path) {
    GameObject* o = nullptr;
    // Finds skip inactive objects: walk from the root by name.
    auto slash = path.find('/');
    // Without a slash, find gives npos and substr returns the whole path, so a bare root name
    // works as well.
    std::string root = path.substr(0, slash);
    for (GameObject* r : ctx.world().roots())
        if (r->name() == root) o = r;
    if (o && slash != std::string::npos) {
        Transform* t = o->transform().find(path.substr(slash + 1));
        o = t ? &t->gameObject() : nullptr;
    }
    EXPECT_NE(o, nullptr) << "no object " << path;
    return o;
}

bool MenuScene::shown(const std::string& path) {
    GameObject* o = obj(path);
    return o && o->activeInHierarchy();
}

std::string MenuScene::text(const std::string& path) {
    GameObject* o = obj(path);
    auto* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text : "<no text>";
}

GameObject* MenuScene::levelButton(int n) {
    const int page = n <= 46 ? 1 : 2;
    // Pages hold 46 buttons: level 46 is child 45 of page 1, level 47 is child 0 of page 2.
    const int i = (n - 1) % 46;
    Transform* t = obj("Canvas/LevelSelctionPanel/List/Content/Page " + std::to_string(page))->transform().child(i);
    return t ? &t->gameObject() : nullptr;
}

std::string MenuScene::activePanels() {
    std::string out;
    for (const char* p :
         {"NewGamePanel", "garagePanel", "LevelSelctionPanel", "StoreUpgradePanel", "QuitPanel", "settingPanel"}) {
        if (!obj(std::string("Canvas/") + p)->activeSelf()) continue;
        if (!out.empty()) out += ",";
        out += p;
    }
    return out;
}

}  // namespace vt::test
