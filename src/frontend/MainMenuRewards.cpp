// Coins, lives and rewards of the menu: the first-run gift, the social-page rewards, rewarded
// videos with their loading texts and notices, and the lives and coin texts.
#include "ads/AdsManager.h"
#include "frontend/MainMenu.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/services/AppServices.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "state/SettingsKeys.h"

namespace {

// An empty reference is skipped, so a panel missing from the scene does not stop a notice.
void setActive(const vt::Ref<vt::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

void MainMenu::rewardInitialCoins() {
    vt::SettingsStore* s = store();
    // The key's presence marks the gift as given, whatever its value, so a repeated call leaves
    // the balance alone.
    if (!s || state::isPresent(*s, state::keys::initalCoinsRewarded)) return;
    state::write(*s, state::keys::initalCoinsRewarded, 1);
    // The gift is added to the stored balance: 250 coins become 1250.
    const int coins = state::read(*s, state::keys::coins) + 1000;
    state::write(*s, state::keys::coins, coins);
    if (coinsText) coinsText->setText(std::to_string(coins));
    CLoseInitialRewardPAnel();
}

// The link opens whether or not a reward follows. The 500 coins need both a reachable network
// service and a store; otherwise the sixth panel flag is raised and nothing is credited.
void MainMenu::socialReward(std::string_view key, const std::string& link) {
    openLink(link);
    auto* services = engine().service<vt::AppServices>();
    vt::SettingsStore* s = store();
    if (services && services->isReachable() && s) {
        // Leaves a notice pending: showSocialNotices() finds the 1 when the application regains
        // focus and sets it back to 0.
        s->setInt(key, 1);
        const int coins = state::read(*s, state::keys::coins) + 500;
        state::write(*s, state::keys::coins, coins);
        if (coinsText) coinsText->setText(std::to_string(coins));
    } else {
        PanelActivity(false, false, false, false, false, true);
    }
}

void MainMenu::FacebookReward() { socialReward(state::keys::fbReward.name, "social"); }
void MainMenu::youtubeReward() { socialReward(state::keys::ytReward.name, "videoChannel"); }

void MainMenu::askRewardedVideo(bool storeLabel) {
    // The text runs independently of the ad request, so without an ad manager it still advances to
    // "Video Not Found!".
    startRoutine(loadingVideoText(storeLabel));
    if (auto* ads = AdsManager::Instance()) ads->ShowRewardedVideo();
}

void MainMenu::MenuCoinsReward() {
    // Marks the request as one for coins, which checkVideoNotices() reads once videoWatched is 1.
    if (auto* s = store()) state::write(*s, state::keys::watchVideo, 1);
    askRewardedVideo(false);
}
void MainMenu::MenuLifeReward() { askRewardedVideo(false); }
void MainMenu::StoreCoinsReward() { askRewardedVideo(true); }
void MainMenu::VideotoGetLife() { askRewardedVideo(true); }

void MainMenu::rewardCoins() {
    vt::SettingsStore* s = store();
    if (!s) return;
    const int coins = state::read(*s, state::keys::coins) + 100;
    state::write(*s, state::keys::coins, coins);
    if (coinsText) coinsText->setText(std::to_string(coins));
    // The credit is the proof the video was watched: its notice shows at the next menu frame.
    state::write(*s, state::keys::videoWatched, 1);
    // Either this flag or pendingNotice_ is enough for checkVideoNotices() to choose the coins
    // notice.
    state::write(*s, state::keys::watchVideo, 1);
    pendingNotice_ = Notice::Coins;
}

// A finished video after the "reward" request: the ad manager clears "GiveLifeinMenu" and raises
// the lives. Seen here as that flag going from 1 to 0 while the menu runs.
void MainMenu::watchLifeGrant() {
    const bool requested = readInt(state::keys::giveLifeinMenu.name) == 1;
    // lifeRequested_ holds the flag as the previous call saw it. Readings of 0, 1, 1, 0 grant
    // once, at the last one; a flag that rises and falls between two calls goes unseen.
    if (lifeRequested_ && !requested) {
        ++menuBonusLives;
        if (auto* s = store()) state::write(*s, state::keys::videoWatched, 1);
        pendingNotice_ = Notice::Life;
        SetLives();
    }
    lifeRequested_ = requested;
}

// Shows at most one notice per finished video. The kind comes from pendingNotice_ or the stored
// request flags, and life wins when both kinds match.
void MainMenu::checkVideoNotices() {
    vt::SettingsStore* s = store();
    if (!s || state::read(*s, state::keys::videoWatched) != 1) return;
    const bool coins = pendingNotice_ == Notice::Coins || state::read(*s, state::keys::watchVideo) == 1;
    const bool life = pendingNotice_ == Notice::Life || state::read(*s, state::keys::giveLifeinMenu) == 1;
    if (life) {
        PanelActivity(false, false, false, false, true, false);
        setActive(RewardAddedText, true);
    } else if (coins) {
        PanelActivity(false, true, false, false, false, false);
        setActive(RewardAddedText, true);
    }
    // Cleared even when neither kind matched, so the same video is not announced again.
    // GiveLifeinMenu is left alone because watchLifeGrant() waits for its change.
    state::write(*s, state::keys::videoWatched, 0);
    state::write(*s, state::keys::watchVideo, 0);
    pendingNotice_ = Notice::None;
}

void MainMenu::SetLives() {
    const int lives = readInt(state::keys::lives.name);
    if (LivesText) LivesText->setText(std::to_string(lives) + " Lives");
    // Updated even when there is no text to show the lives.
    ReusableLives = lives;
}

void MainMenu::rewardFail() {
    if (NewGamePanel)
        if (vt::Transform* c = NewGamePanel->transform().child(10)) c->gameObject().setActive(true);
}

void MainMenu::GiveFreeLifeBeforeLvlSelection() {
    PanelActivity(false, false, false, true, false, false);
    playAtStoreCam(dialogueSound);
}

void MainMenu::CloseGiveFreeLifePanel() {
    PanelActivity(false, false, false, false, false, false);
    if (NewGamePanel && NewGamePanel->activeSelf()) NewGamePanel->setActive(false);
    setActive(LevelSelctionPanel, true);
    // Puts time back to normal speed, whatever scale was in force while the panel was open.
    engine().time().setTimeScale(1);
    showSmartBannerIfDue();
}

void MainMenu::set_loading_text(vt::Text* tex, const std::string& st) {
    // A text hidden by itself or by a parent keeps its old content.
    if (tex && tex->gameObject().activeInHierarchy()) tex->setText(st);
}

// Null means keep the current text, while "" blanks it. Steps 35 and 36 therefore still show the
// text of step 34.
const char* MainMenu::loadingTextAt(int j) {
    if (j == 37) return "Video Not Found!";
    if (j == 50) return "";
    if (j < 1 || j > 34) return nullptr;
    // The dots repeat every 12 steps: 1, 13 and 25 give "Loading", 4 gives one dot, and 34 gives
    // (34 - 1) % 12 = 9, three dots.
    switch ((j - 1) % 12) {
        case 0:
            return "Loading";
        case 3:
            return "Loading.";
        case 6:
            return "Loading..";
        case 9:
            return "Loading...";
        default:
            return nullptr;
    }
}

vt::Routine MainMenu::loadingVideoText(bool storeLabel) {
    for (int j = 1; j <= 50; ++j) {
        if (const char* text = loadingTextAt(j))
            set_loading_text(storeLabel ? Store_loading_text.get() : Menu_loading_text.get(), text);
        // Hands control back between steps, so the texts advance by resumptions and not by a fixed
        // time.
        co_await vt::waitSeconds(0);
    }
    // Ends every timed sequence of the menu: the hints and a running coins-short notice too.
    stopAllRoutines();
}

void MainMenu::showSocialNotices() {
    vt::SettingsStore* s = store();
    if (!s) return;
    for (std::string_view key : {state::keys::fbReward.name, state::keys::ytReward.name}) {
        if (s->getInt(key) != 1) continue;
        // Reset before the panel is shown, so the next focus gain does not repeat this notice.
        s->setInt(key, 0);
        PanelActivity(false, false, true, false, false, false);
        playAtStoreCam(dialogueSound);
    }
}

void MainMenu::onApplicationFocus(bool focused) {
    if (!focused) return;
    // Social notices go first, so a pending video notice makes the last PanelActivity() call.
    showSocialNotices();
    checkVideoNotices();
}
