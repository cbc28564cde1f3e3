// The menu controller: class-wide state, start-up order, per-frame steps and the registry entry.
#include "frontend/MainMenu.h"

#include "ads/AdsManager.h"
#include "gameplay/GamePlayDesign.h"
#include "platform/audio/Audio.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Registry.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "riding/BodyTrigger.h"
#include "state/SettingsKeys.h"

// These values are class-wide, so they outlive the controller of one menu scene and are shared
// with other classes, as when AdsManager raises Currentlives in the gameplay scene.
int MainMenu::CurrentLevel = 1;
int MainMenu::CurrentBike = 0;
int MainMenu::Currentlives = 0;
bool MainMenu::isAcceleormeter = false;
bool MainMenu::LoadLvl = false;
bool MainMenu::MenuBool = true;
int MainMenu::ReusableLives = 0;
int MainMenu::menuBonusLives = 0;
vt::Ref<MainMenu> MainMenu::instance;

namespace {

// References may be empty; this skips them, so start() needs no test before each panel or button
// it switches.
void setActive(const vt::Ref<vt::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

// Searches the world when no controller is known yet. Unlike AdsManager's version, it does not
// mark the one it finds to survive scene loads.
MainMenu* MainMenu::Instance() {
    if (instance) return instance.get();
    vt::Engine* eng = vt::Engine::current();
    if (!eng) return nullptr;
    instance = eng->world().findObjectOfType<MainMenu>();
    return instance.get();
}

vt::SettingsStore* MainMenu::store() const { return engine().service<vt::SettingsStore>(); }

// A missing store reads as 0, which start() takes as the first background and music on, and the
// tests for 1 take as not requested.
int MainMenu::readInt(std::string_view key) const {
    auto* s = store();
    return s ? s->getInt(key) : 0;
}

void MainMenu::playAtStoreCam(const std::string& clip) {
    auto* audio = engine().service<vt::Audio>();
    if (!audio || clip.empty()) return;
    vt::Vec3 at = StoreCam ? StoreCam->transform().position() : transform().position();
    audio->playClipAtPoint(clip, at, 1.0f);
}

void MainMenu::setTitle(const char* text) {
    if (backText) backText->setText(text);
}

void MainMenu::showSmartBannerIfDue() {
    if (readInt(state::keys::smartBanner.name) == 1)
        if (auto* ads = AdsManager::Instance()) ads->showSmartBanner();
}

// The newest menu takes over, where AdsManager keeps the first. start() sets it again.
void MainMenu::awake() { instance = this; }

// Order matters in places: the banners are hidden before step 8 may show one again, and the stored
// settings are read before the images and audio that depend on them.
void MainMenu::start() {
    vt::SettingsStore* s = store();
    // 1-2.
    LoadLvl = false;
    setActive(MenuCam, true);
    setActive(StoreCam, false);
    // 3. Background by progress; nothing is hidden here.
    const int p = readInt(state::keys::levels.name);
    // Progress up to 12 gives the first background, 13 to 24 the second, 25 to 46 the third; from
    // 47 on none is switched on and the scene's own state stays.
    if (p <= 12)
        setActive(ImageBg1, true);
    else if (p <= 24)
        setActive(ImageBg2, true);
    else if (p <= 46)
        setActive(ImageBg3, true);
    // 4-5.
    if (auto* ads = AdsManager::Instance()) {
        // The manager survives scene loads, so a banner shown in the last scene may still be up.
        ads->hideBanner2();
        ads->hideBanner();
    }
    instance = this;
    // 6. First-run gift, offered once per installation.
    if (s && !state::isPresent(*s, state::keys::initalReward)) {
        // Written before the panel opens, so closing it without collecting also uses up the offer.
        // Without a store there is no offer, as it could not be remembered.
        state::write(*s, state::keys::initalReward, 1);
        PanelActivity(true, false, false, false, false, false);
    }
    // 7. One start in three shows the social-page button, the others the video channel's.
    const int r = engine().random().range(0, 3);
    setActive(FbButton, r == 0);
    setActive(YtButton, r != 0);
    // 8-9. Back from a level: open on level selection (twice when both flags are set).
    for (bool flag : {GamePlayDesign::LevelPanel, GamePlayDesign::isLevelComplete}) {
        // The loop runs over copies of the two flags and does not clear them. With both set it
        // repeats the same panel changes and, if the smart banner is due, a second
        // showSmartBanner().
        if (!flag) continue;
        setActive(NewGamePanel, false);
        setActive(LevelSelctionPanel, true);
        setTitle("LEVELS");
        showSmartBannerIfDue();
    }
    // 10.
    SetLives();
    // 11.
    GamePlayDesign::isStar = {false, false, false};
    // 12.
    if (coinsText) coinsText->setText(std::to_string(readInt(state::keys::coins.name)));
    // 13.
    if (s) state::write(*s, state::keys::bike(0), 1);
    // 14.
    BodyTrigger::Star = 0;
    // Stars and checkpoint are class-wide, so without these resets the last ride's results would
    // still be set when the menu is left.
    GamePlayDesign::isCheckPointCollected = false;
    // 15. Bike 0's information card.
    if (vt::GameObject* cards = storeChild(0))
        if (vt::Transform* card = cards->transform().child(0)) card->gameObject().setActive(true);
    // 16. Steering from the store.
    applySteering(s && state::read(*s, state::keys::control) == "true");
    // 17. Audio from the store.
    const int m = readInt(state::keys::music.name);
    // Stored as an off switch: 0 means music on, any other value off. The sprite list follows the
    // same order, on first and off second.
    isMusic = m == 0;
    if (musicButton)
        if (auto* img = musicButton->gameObject().getComponent<vt::Image>())
            if (MusicOnOffSprite.size() >= 2) img->sprite = MusicOnOffSprite[isMusic ? 0 : 1];
    if (auto* audio = engine().service<vt::Audio>()) audio->setPaused(!isMusic);
    showSoundSwitches();
    // 18-19.
    openLevelButtons();
    startRoutine(hintRotation());
    // Remembers whether a free life was pending when the menu opened. AdsManager sets the stored
    // value back to 0 as it grants the life, and update() calls watchLifeGrant() every frame.
    lifeRequested_ = readInt(state::keys::giveLifeinMenu.name) == 1;
}

void MainMenu::update() {
    // 1. The showroom surfaces scroll 0.4 texture units a second.
    const float t = static_cast<float>(engine().time().time() * 0.4);
    // The offset comes from total time and is not added up per frame, so the surfaces stay in step
    // at any frame rate; after 5 s it is 2.0.
    for (auto& r : render)
        if (r) r->material(2).mainTextureOffset = {0, t};
    // 2. The back key.
    if (auto* in = engine().service<vt::Input>())
        if (in->backKeyDown()) BackPressOPerations();
    // 3. Garage store refresh.
    refreshStore();
    // 4.
    if (MenuCashText) MenuCashText->setText(std::to_string(readInt(state::keys::coins.name)));
    // Refreshed only while the panel is open; start() has already set the switches once.
    if (settingPanel && settingPanel->activeSelf()) showSoundSwitches();
    // A finished video credited since the last frame shows its notice.
    watchLifeGrant();
    checkVideoNotices();
    // 5. The store writes its file only when a value changed, so nothing written is ever lost and
    // an idle menu frame does no disk I/O.
    if (auto* s = store()) s->save();
}

// A registered string is separate from the C++ name, so a renamed member keeps its old string
// unless both are changed.
VT_COMPONENT(MainMenu) {
    t.field("NewGamePanel", &MainMenu::NewGamePanel);
    t.field("LevelSelctionPanel", &MainMenu::LevelSelctionPanel);
    t.field("garagePanel", &MainMenu::garagePanel);
    t.field("LevelChildSelctionPanel", &MainMenu::LevelChildSelctionPanel);
    t.field("StoreUpgradePanel", &MainMenu::StoreUpgradePanel);
    t.field("QuitPanel", &MainMenu::QuitPanel);
    t.field("settingPanel", &MainMenu::settingPanel);
    t.field("LoadingPanel", &MainMenu::LoadingPanel);
    t.field("hintsText", &MainMenu::hintsText);
    t.field("LockedText", &MainMenu::LockedText);
    t.field("Menu_loading_text", &MainMenu::Menu_loading_text);
    t.field("Store_loading_text", &MainMenu::Store_loading_text);
    t.field("musicButton", &MainMenu::musicButton);
    // Needs two entries, on then off; with fewer, start() leaves the button's image alone.
    t.field("MusicOnOffSprite", &MainMenu::MusicOnOffSprite);
    t.field("LevelStarSprite", &MainMenu::LevelStarSprite);
    t.field("temp", &MainMenu::temp);
    t.field("Handle", &MainMenu::Handle);
    t.field("Gravity", &MainMenu::Gravity);
    t.field("ControlImage", &MainMenu::ControlImage);
    t.field("backText", &MainMenu::backText);
    t.field("coinsText", &MainMenu::coinsText);
    t.field("LivesText", &MainMenu::LivesText);
    t.field("MenuCashText", &MainMenu::MenuCashText);
    t.field("Bikes", &MainMenu::Bikes);
    t.field("InitialRewardPanel", &MainMenu::InitialRewardPanel);
    t.field("WatchVideoToEarnCoinsPanel", &MainMenu::WatchVideoToEarnCoinsPanel);
    t.field("GiveFreeLifePanel", &MainMenu::GiveFreeLifePanel);
    t.field("FreeLifeAwardedPanel", &MainMenu::FreeLifeAwardedPanel);
    t.field("NetworkErrorPanel", &MainMenu::NetworkErrorPanel);
    t.field("SocialMediaLinkVisitRewardMsg", &MainMenu::SocialMediaLinkVisitRewardMsg);
    t.field("RewardAddedText", &MainMenu::RewardAddedText);
    t.field("FbButton", &MainMenu::FbButton);
    t.field("YtButton", &MainMenu::YtButton);
    t.field("StoreCam", &MainMenu::StoreCam);
    t.field("MenuCam", &MainMenu::MenuCam);
    t.field("ShowRoom", &MainMenu::ShowRoom);
    // start() picks one of the three backgrounds by stored progress and only ever switches on, so
    // one that the scene has active stays visible as well.
    t.field("ImageBg1", &MainMenu::ImageBg1);
    t.field("ImageBg2", &MainMenu::ImageBg2);
    t.field("ImageBg3", &MainMenu::ImageBg3);
    t.field("dialogueSound", &MainMenu::dialogueSound);
    t.field("BikeAnimationsound", &MainMenu::BikeAnimationsound);
    // update() scrolls the material at index 2 of each entry; empty entries are skipped.
    t.field("render", &MainMenu::render);
    t.field("linksFile", &MainMenu::linksFile);

    t.method("MainMenuButtons", &MainMenu::MainMenuButtons);
    // Also run by the back key through update(), so a button bound to it and the key behave alike.
    t.method("BackPressOPerations", &MainMenu::BackPressOPerations);
    t.method("CLoseInitialRewardPAnel", &MainMenu::CLoseInitialRewardPAnel);
    t.method("CLoseSocialMediaVisitRewardPAnel", &MainMenu::CLoseSocialMediaVisitRewardPAnel);
    t.method("CLoseWatchVideoCoinsRewardPAnel", &MainMenu::CLoseWatchVideoCoinsRewardPAnel);
    t.method("CloseOnFreeLifeAwardedPAnel", &MainMenu::CloseOnFreeLifeAwardedPAnel);
    t.method("CloseNetworkErrorPanel", &MainMenu::CloseNetworkErrorPanel);
    t.method("CloseGiveFreeLifePanel", &MainMenu::CloseGiveFreeLifePanel);
    t.method("shareBtnClicked", &MainMenu::shareBtnClicked);
    t.method("moreBtnClicked", &MainMenu::moreBtnClicked);
    t.method("RateUS", &MainMenu::RateUS);
    t.method("OpenQuillonLink", &MainMenu::OpenQuillonLink);
    t.method("OpenMorrowLink", &MainMenu::OpenMorrowLink);
    t.method("FeedbackMail", &MainMenu::FeedbackMail);
    t.method("ShowTestAd", &MainMenu::ShowTestAd);
    t.method("ShowVideoTestAd", &MainMenu::ShowVideoTestAd);
    t.method("ShowRewardedTestAd", &MainMenu::ShowRewardedTestAd);
    t.method("NoTestAd", &MainMenu::NoTestAd);
    t.method("showQuitAds", &MainMenu::showQuitAds);
    t.method("ToggleSoundEffects", &MainMenu::ToggleSoundEffects);
    t.method("ToggleBackgroundMusic", &MainMenu::ToggleBackgroundMusic);
    t.method("LevelSelection", &MainMenu::LevelSelection);
    t.method("LoadGameplay", &MainMenu::LoadGameplay);
    t.method("RotationBike", &MainMenu::RotationBike);
    t.method("HideCoins", &MainMenu::HideCoins);
    t.method("OpenStore", &MainMenu::OpenStore);
    t.method("rewardInitialCoins", &MainMenu::rewardInitialCoins);
    t.method("FacebookReward", &MainMenu::FacebookReward);
    t.method("youtubeReward", &MainMenu::youtubeReward);
    t.method("MenuCoinsReward", &MainMenu::MenuCoinsReward);
    t.method("MenuLifeReward", &MainMenu::MenuLifeReward);
    t.method("StoreCoinsReward", &MainMenu::StoreCoinsReward);
    t.method("VideotoGetLife", &MainMenu::VideotoGetLife);
    // AdsManager calls this directly when a rewarded video finishes in the menu with no free life
    // pending, and adds 100 to its own count.
    t.method("rewardCoins", &MainMenu::rewardCoins);
    // start() calls this too, so it has to work before any button has been pressed.
    t.method("SetLives", &MainMenu::SetLives);
    t.method("rewardFail", &MainMenu::rewardFail);
    t.method("GiveFreeLifeBeforeLvlSelection", &MainMenu::GiveFreeLifeBeforeLvlSelection);
}
