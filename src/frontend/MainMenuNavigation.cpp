// The menu's button dispatcher, the back key over its panels, the reward-panel group, the
// steering and music switches and the outside links.
#include <fstream>
#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "frontend/MainMenu.h"
#include "frontend/MenuLinks.h"
#include "frontend/MyAudioSettings.h"
#include "frontend/PlaySound.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/services/AppServices.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/SettingsKeys.h"

namespace {

// Scene references may be unset, and the helpers accept that: switching a missing object does
// nothing, and a missing object counts as inactive.
void setActive(const vt::Ref<vt::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
bool isActive(const vt::Ref<vt::GameObject>& o) { return o && o->activeSelf(); }

}  // namespace

// Matches the button's name exactly, including case, and runs one branch; an unknown name does
// nothing. The names are a contract with whatever passes them in, so a renamed string here needs
// the same change there.
void MainMenu::MainMenuButtons(std::string ButtonName) {
    const std::string& n = ButtonName;
    if (n == "career") {
        setActive(NewGamePanel, false);
        setActive(LevelSelctionPanel, true);
        setTitle("LEVELS");
    } else if (n == "garage") {
        openGarage();
    } else if (n == "setting") {
        setActive(NewGamePanel, false);
        setActive(settingPanel, true);
        setTitle("Setting");
        playAtStoreCam(dialogueSound);
    } else if (n == "music") {
        toggleMusic();
    } else if (n == "Lback") {
        switchLevelPage();
    } else if (n == "back") {
        BackPressOPerations();
    } else if (n == "control") {
        toggleSteering();
    } else if (n == "adclose") {
        // Nothing.
    } else if (n == "nextB") {
        browseBikes(+1);
    } else if (n == "prevB") {
        browseBikes(-1);
    } else if (n == "select") {
        selectBike();
    } else if (n == "sound") {
        // Leaves by the same route as the back key, so the result depends on which panel is
        // active.
        BackPressOPerations();
    } else if (n == "purchase") {
        purchaseBike();
    } else if (n == "quit") {
        setActive(NewGamePanel, false);
        setActive(QuitPanel, true);
    } else if (n == "quitYes") {
        engine().requestQuit();
    } else if (n == "close") {
        // The object to hide is found by position, so reordering the children of NewGamePanel
        // changes what this closes.
        if (NewGamePanel)
            if (vt::Transform* c = NewGamePanel->transform().child(10)) c->gameObject().setActive(false);
    } else if (n == "reward") {
        // The request is marked both in the store and in this menu before the video is asked for,
        // so the marks are already in place when a result arrives.
        if (auto* s = store()) state::write(*s, state::keys::giveLifeinMenu, 1);
        lifeRequested_ = true;
        askRewardedVideo(true);
    } else if (n == "rateUs") {
        openLink("store");
    }
}

// One press takes one step: the first active panel in this order decides, and the else chain keeps
// a panel opened by one branch from being handled by the next. From the main panel the step leads
// to the quit dialog, and from there back again.
void MainMenu::BackPressOPerations() {
    if (isActive(NewGamePanel)) {
        setActive(NewGamePanel, false);
        setActive(QuitPanel, true);
        playAtStoreCam(dialogueSound);
        invoke("showQuitAds", 0.2f);
    } else if (isActive(garagePanel)) {
        // Undoes openGarage: the showroom and its camera go off and the menu camera comes back on
        // along with the main panel.
        setActive(ShowRoom, false);
        setActive(StoreCam, false);
        setActive(MenuCam, true);
        setActive(garagePanel, false);
        setActive(NewGamePanel, true);
        setTitle("");
    } else if (isActive(LevelSelctionPanel)) {
        setActive(LevelSelctionPanel, false);
        setActive(NewGamePanel, true);
        setTitle("");
        // The banner is hidden on leaving the level list. The store branch below, which returns to
        // that list, calls showSmartBannerIfDue.
        if (auto* ads = AdsManager::Instance()) ads->hideBanner2();
    } else if (isActive(StoreUpgradePanel)) {
        // Back from the store leads on to the level list, as selectBike does, but without changing
        // CurrentBike or the lives.
        setActive(StoreUpgradePanel, false);
        setActive(LevelSelctionPanel, true);
        setTitle("LEVELS");
        showSmartBannerIfDue();
    } else if (isActive(QuitPanel)) {
        setActive(QuitPanel, false);
        setActive(NewGamePanel, true);
    } else if (isActive(settingPanel)) {
        setActive(settingPanel, false);
        setTitle("");
        setActive(NewGamePanel, true);
    }
}

// Sets all six panels on every call, so opening one with a single true closes the other five, and
// six times false closes the group. The flags are positional, and their order differs from the
// order of the lines below.
void MainMenu::PanelActivity(bool initialRewardPanelBool, bool WatchVideoCoinsRewardPAnelBool,
                             bool SocialMediaVisitRewardPanelBool, bool GiveFreeLifePanelbool, bool FreeLifeAwardedBool,
                             bool NetworkErrorBool) {
    setActive(SocialMediaLinkVisitRewardMsg, SocialMediaVisitRewardPanelBool);
    setActive(InitialRewardPanel, initialRewardPanelBool);
    setActive(WatchVideoToEarnCoinsPanel, WatchVideoCoinsRewardPAnelBool);
    setActive(GiveFreeLifePanel, GiveFreeLifePanelbool);
    setActive(FreeLifeAwardedPanel, FreeLifeAwardedBool);
    setActive(NetworkErrorPanel, NetworkErrorBool);
}

void MainMenu::CLoseInitialRewardPAnel() {
    PanelActivity(false, false, false, false, false, false);
    // This text is not part of the PanelActivity group and has to be hidden separately.
    setActive(RewardAddedText, false);
}
void MainMenu::CLoseSocialMediaVisitRewardPAnel() {
    PanelActivity(false, false, false, false, false, false);
    setActive(RewardAddedText, false);
}
void MainMenu::CLoseWatchVideoCoinsRewardPAnel() {
    PanelActivity(false, false, false, false, false, false);
    setActive(RewardAddedText, false);
}
void MainMenu::CloseOnFreeLifeAwardedPAnel() {
    PanelActivity(false, false, false, false, false, false);
    // Returns to the level list, whereas closing the network error returns to the main panel.
    setActive(LevelSelctionPanel, true);
}
void MainMenu::CloseNetworkErrorPanel() {
    PanelActivity(false, false, false, false, false, false);
    setActive(NewGamePanel, true);
}

// Brings buttons, images and both flags to one state without writing the store; toggleSteering
// does the saving. The button of the steering in use is disabled, so only the other one can be
// pressed. isAcceleormeter is the static copy that outlives this scene.
void MainMenu::applySteering(bool tilt) {
    isControl = tilt;
    if (Handle) Handle->setInteractable(tilt);
    if (Gravity) Gravity->setInteractable(!tilt);
    if (ControlImage.size() >= 2) {
        setActive(ControlImage[0], !tilt);
        setActive(ControlImage[1], tilt);
    }
    isAcceleormeter = tilt;
}

void MainMenu::toggleSteering() {
    const bool tilt = !isControl;
    // Stored as the text "true" or "false", not as a number like the music setting.
    if (auto* s = store()) state::write(*s, state::keys::control, tilt ? "true" : "false");
    if (tilt) vt::log().write("TiltControl Selected");
    applySteering(tilt);
}

void MainMenu::toggleMusic() {
    const bool wasPlaying = isMusic;
    isMusic = !wasPlaying;
    // The stored value is inverted: 1 means silenced. Pressing while music plays sets isMusic to
    // false, stores 1, shows sprite 1 and pauses the audio service; the next press stores 0, shows
    // sprite 0 and resumes.
    if (auto* s = store()) state::write(*s, state::keys::music, wasPlaying ? 1 : 0);
    if (musicButton)
        if (auto* img = musicButton->gameObject().getComponent<vt::Image>())
            if (MusicOnOffSprite.size() >= 2) img->sprite = MusicOnOffSprite[wasPlaying ? 1 : 0];
    if (auto* audio = engine().service<vt::Audio>()) audio->setPaused(wasPlaying);
}

// The links file is loaded on each call, and no address is kept between calls.
std::string MainMenu::linkAddress(const std::string& name) const {
    return MenuLinks::load(engine(), linksFile).address(name);
}

void MainMenu::openLink(const std::string& name) {
    const std::string url = linkAddress(name);
    // An empty address counts as a missing entry: it is logged with the link's name and the file,
    // and nothing is opened.
    if (url.empty()) {
        vt::log().write("MENU: no address for the link '" + name + "' in " + linksFile);
        return;
    }
    if (auto* services = engine().service<vt::AppServices>()) services->openUrl(url);
}

void MainMenu::shareBtnClicked() {
    const std::string url = linkAddress("store");
    // Title and address as one text, the way the share sheet takes it.
    const std::string text = "Vantrel\n" + url;
    if (auto* services = engine().service<vt::AppServices>()) services->share(text);
}

// The strings are entry names looked up in the links file, not addresses, so a link target is
// changed there and not here.
void MainMenu::moreBtnClicked() { openLink("developer"); }
void MainMenu::RateUS() { openLink("store"); }
void MainMenu::OpenQuillonLink() { openLink("otherGame1"); }
void MainMenu::OpenMorrowLink() { openLink("otherGame2"); }
void MainMenu::FeedbackMail() { openLink("feedback"); }

// The test buttons call the ads manager directly, without the conditions LevelSelection checks
// before its interstitial. With no manager they do nothing.
void MainMenu::ShowTestAd() {
    if (auto* ads = AdsManager::Instance()) ads->ShowInterstitail();
}
void MainMenu::ShowVideoTestAd() {
    if (auto* ads = AdsManager::Instance()) ads->ShowVideoAd();
}
void MainMenu::ShowRewardedTestAd() {
    if (auto* ads = AdsManager::Instance()) ads->showVideo();
}
void MainMenu::NoTestAd() {}
// The quit dialog's ad hook: nothing is shown there.
void MainMenu::showQuitAds() {}

// The switch buttons of the settings panel show their state in their label.
void MainMenu::showSoundSwitches() {
    if (!settingPanel) return;
    // Walks Box, then the switch, then its Label by name, and leaves the text alone if a step is
    // missing. Only the value 1 reads as ON, so 1 for Effects gives "EFFECTS: ON" and 0 gives
    // "EFFECTS: OFF".
    auto label = [&](const char* path, const char* name, int on) {
        vt::Transform* box = settingPanel->transform().find("Box");
        vt::Transform* b = box ? box->find(path) : nullptr;
        vt::Transform* l = b ? b->find("Label") : nullptr;
        if (auto* t = l ? l->gameObject().getComponent<vt::Text>() : nullptr)
            t->setText(std::string(name) + (on == 1 ? ": ON" : ": OFF"));
    };
    label("Effects", "EFFECTS", MyAudioSettings::soundEffects);
    label("Background", "MUSIC", MyAudioSettings::background);
}

void MainMenu::ToggleSoundEffects() {
    // Toggle first, then refresh: the labels are built from the MyAudioSettings values at the time
    // of the call.
    MyAudioSettings::ToggleSaveSoundEffectsSettings();
    showSoundSwitches();
}

// Separate from toggleMusic, which pauses the audio service and keeps its own stored key.
void MainMenu::ToggleBackgroundMusic() {
    MyAudioSettings::ToggleSaveBackgroundSoundSettings();
    // The music follows the switch at once, not only at the next scene.
    PlaySound::BgMusicCheck();
    showSoundSwitches();
}
