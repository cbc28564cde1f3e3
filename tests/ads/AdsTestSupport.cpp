/*
 * Builds the ad tests' scene and reads back its results. Construction resets the static ad state,
 * starts the engine on the fixture content and loads a scene; log queries then leave out the
 * engine's tagged lines.
 */
#include "AdsTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>

#include "ads/adInitialize.h"
#include "frontend/MainMenu.h"
#include "gameplay/GamePlayDesign.h"

namespace vt::test {

namespace {
bool tagged(const std::string& line) {
    // At least two capitals and then ": " make a tag: "SCENE: x" is one, "A: x" is not.
    std::size_t i = 0;
    while (i < line.size() && std::isupper(static_cast<unsigned char>(line[i]))) ++i;
    return i > 1 && line.compare(i, 2, ": ") == 0;
}
}  // namespace

AdsScene::AdsScene(const std::string& adList, int scene, bool headless) {
    // The statics outlive a test's engine, so they are put back before the scene load can run the
    // set-up.
    adInitialize::initializeOnce = true;
    AdsManager::calls().clear();
    AdsManager::livesGranted = 0;
    AdsManager::coinsGranted = 0;
    MainMenu::Currentlives = 0;
    app::Options o;
    o.contentDir = testPath("ads/fixtures/content");
    o.ads = adList;
    ctx_ = std::make_unique<SceneTestContext>(o);
    // `headless` changes auto-close alone; false leaves a full-screen ad up until the test closes
    // it.
    if (!headless) host().settings().autoClose = false;
    if (scene >= 0) load(scene);
}

AdsManager& AdsScene::ads() {
    AdsManager* m = AdsManager::Instance();
    if (!m) throw std::runtime_error("no ad manager");
    return *m;
}

void AdsScene::load(int scene) {
    std::string err = ctx_->loadScene(std::to_string(scene));
    EXPECT_EQ(err, "");
}

void AdsScene::runUntilClosed() {
    ctx_->runUntil([this] { return !host().overlayBusy(); }, 30);
    ctx_->runFrames(1);
}

std::vector<std::string> AdsScene::lines() const {
    std::vector<std::string> out;
    const auto& all = ctx_->log().lines();
    // mark_ counts raw log lines, tagged ones included, so it indexes the unfiltered log.
    for (std::size_t i = mark_; i < all.size(); ++i)
        if (!tagged(all[i])) out.push_back(all[i]);
    return out;
}

GameObject* overlayPart(AdsScene& s, const std::string& name) {
    GameObject* root = s.host().overlayObject();
    if (!root) return nullptr;
    for (Transform* ch : root->transform().children())
        if (ch->gameObject().name() == name) return &ch->gameObject();
    return nullptr;
}

}  // namespace vt::test
