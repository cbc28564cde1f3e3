// The level controller's result panels: complete (stars one by one), fail (with the fail-ad
// pacing and the rewarded video for a continue), and the rating panel with its feedback mail.
#include <cstdio>

#include "ads/AdsManager.h"
#include "gameplay/GamePlayDesign.h"
#include "gameplay/LevelSave.h"
#include "gameplay/Practice.h"
#include "platform/core/Log.h"
#include "platform/loop/Engine.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Text.h"
#include "riding/BodyTrigger.h"

namespace {
// Seconds between one star and the next: with three stars they appear at 0, 0.5 and 1.0 s.
constexpr double kStarGap = 0.5;
constexpr int kFailsPerInterstitial = 3;
}  // namespace

// The star routines only start here and finish over later frames, so the ad request and the panel
// sound do not wait for the last star.
void GamePlayDesign::Complete() {
    setActive(LevelCompletePanel, true);
    switch (BodyTrigger::Star) {
        case 1:
            show1Star();
            break;
        case 2:
            show2Stars();
            break;
        case 3:
            showStars();
            break;
        // With no stars collected the panel opens with no star sequence.
        default:
            break;
    }
    // A practice or watched ride ends without an ad.
    if (AdsManager* ads = AdsManager::Instance(); ads && !Practice::quiet()) ads->showVideoOrInterstitial();
    playPanelSound(dialogueSound2);
}

// Here k counts from 1, so it is shifted down by one for the array. The array holds pointers to
// the members, so no reference is copied.
void GamePlayDesign::showStar(int k) {
    const vt::Ref<vt::GameObject>* stars[] = {&star1, &star2, &star3};
    if (k >= 1 && k <= 3) setActive(*stars[k - 1], true);
    playPanelSound(StartSound);
}

// The count chooses where the routine stops: 1 ends after the first gap, 2 ends right after the
// second star, 3 waits once more and shows the third.
vt::Routine GamePlayDesign::starSequence(int count) {
    showStar(1);
    co_await vt::waitSeconds(kStarGap);
    if (count < 2) co_return;
    showStar(2);
    if (count < 3) co_return;
    co_await vt::waitSeconds(kStarGap);
    showStar(3);
}

void GamePlayDesign::showStars() { startRoutine(starSequence(3)); }
void GamePlayDesign::show2Stars() { startRoutine(starSequence(2)); }
void GamePlayDesign::show1Star() { startRoutine(starSequence(1)); }

void GamePlayDesign::Fail() {
    setActive(LevelFailPanel, true);
    // The order of the test matters: LevelFailedAdCheck counts the fail as it answers, so asking
    // quiet() first keeps practice and watched rides out of the count.
    if (!Practice::quiet() && LevelFailedAdCheck())
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitail();
    playPanelSound(dialogueSound2);
}

// Changes the saved counter as well as answering, so call it once per fail. From a stored 0, two
// fails give false with 1 and 2 saved; the third reaches 3, saves 0 and gives true.
bool GamePlayDesign::LevelFailedAdCheck() {
    levelsave::Batch save;  // the count and its reset: one save
    levelsave::write(state::keys::counter, levelsave::read(state::keys::counter) + 1);
    if (levelsave::read(state::keys::counter) == kFailsPerInterstitial) {
        levelsave::write(state::keys::counter, 0);
        return true;
    }
    return false;
}

void GamePlayDesign::RewardedVideo() {
    loadingVideo_text();
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardedVideo();
}

void GamePlayDesign::loadingVideo_text() { startRoutine(loadingTextSequence()); }

// Steps once per frame, not per second. The dots repeat every 12 steps (1, 13, 25), the not-found
// text comes at step 37 and is blanked at 50, and the routine ends on the pass after step 51.
vt::Routine GamePlayDesign::loadingTextSequence() {
    float j = 0;
    for (;;) {
        if (j > 50) {
            // Also ends any star sequence still running on this controller.
            stopAllRoutines();
            co_return;
        }
        j += 1;
        const char* text = nullptr;
        const int step = static_cast<int>(j);
        if (step == 1 || step == 13 || step == 25) text = "Loading";
        if (step == 4 || step == 16 || step == 28) text = "Loading.";
        if (step == 7 || step == 19 || step == 31) text = "Loading..";
        if (step == 10 || step == 22 || step == 34) text = "Loading...";
        if (step == 37) text = "Video Not Found!";
        if (step == 50) text = "";
        // Steps without a new text leave the label as it is, and a text due while the label is
        // hidden is dropped, not shown later.
        if (vt::Text* label = loading_text.get(); text && label && label->gameObject().activeInHierarchy())
            label->setText(text);
        co_await vt::nextFrame();
    }
}

// Swaps the watch button for the continue button. Both entries must exist, or neither changes.
void GamePlayDesign::reward() {
    if (ContAndrewardVideoButton.size() >= 2) {
        setActive(ContAndrewardVideoButton[0], true);
        setActive(ContAndrewardVideoButton[1], false);
    }
}

void GamePlayDesign::rewardFail() {
    // Child 7 of the fail panel is the notice that the "close" button in GameButtonDesign hides
    // again, so the panel's child order must be kept.
    if (vt::GameObject* panel = LevelFailPanel.get())
        if (vt::Transform* notice = panel->transform().child(7)) notice->gameObject().setActive(true);
}

// Sets all five fills each time, so a lower choice clears the higher ones: n = 3 turns on the
// first three and turns off the last two.
void GamePlayDesign::fillRating(int n) {
    const vt::Ref<vt::GameObject>* fills[] = {&Starfill1, &Starfill2, &Starfill3, &Starfill4, &Starfill5};
    for (int i = 0; i < 5; ++i) setActive(*fills[i], i < n);
}

void GamePlayDesign::Star1() { fillRating(1); }
void GamePlayDesign::Star2() { fillRating(2); }
void GamePlayDesign::Star3() {
    fillRating(3);
    vt::log().write("3");
}
void GamePlayDesign::Star4() {
    fillRating(4);
    vt::log().write("4");
}
void GamePlayDesign::Star5() { fillRating(5); }

// Thansks and RateUs1 are opposites: each shows one of the two buttons and hides the other, so
// only one way on is offered.
void GamePlayDesign::Thansks() {
    setActive(ThanksBtn, true);
    setActive(RateUsBtn, false);
}

void GamePlayDesign::RateUs1() {
    setActive(ThanksBtn, false);
    setActive(RateUsBtn, true);
}

// Like ThanksFtn and CloseRateUS, hides the rating panel and then calls LevelComplete, so every
// way out of the panel continues the level's end.
void GamePlayDesign::RateFtn() {
    RateUS();
    setActive(RateUSPanel, false);
    LevelComplete();
}

void GamePlayDesign::ThanksFtn() {
    setActive(RateUSPanel, false);
    EmailUs();
    LevelComplete();
}

void GamePlayDesign::CloseRateUS() {
    setActive(RateUSPanel, false);
    LevelComplete();
}

void GamePlayDesign::RateUS() {
    if (auto* services = engine().service<vt::AppServices>()) services->openUrl(storeUrl);
}

void GamePlayDesign::EmailUs() {
    auto* services = engine().service<vt::AppServices>();
    // Without the service no mail opens, but ThanksFtn still goes on to LevelComplete.
    if (!services) return;
    // Subject and body are escaped separately, before the link is joined, so that a "&" or line
    // break inside them cannot split the query. The "?" and "&" added below must stay unescaped.
    const std::string subject = MyEscapeURL("FEEDBACK/SUGGESTION");
    const std::string bodyText =
        "Please Enter your message here\n\n\n\n________\n\nPlease Do Not Modify This\n\nModel: " +
        services->deviceModel() + "\n\nOS: " + services->operatingSystem() + "\n\n________";
    const std::string body = MyEscapeURL(bodyText);
    services->openUrl("mailto:" + feedbackAddress + "?subject=" + subject + "&body=" + body);
}

// For example "a b+c" becomes "a+b%2Bc" in the first pass and "a%20b%2Bc" in the second.
std::string GamePlayDesign::MyEscapeURL(const std::string& url) {
    // Form encoding (a blank becomes "+", everything else but letters, digits and "-_.*" is
    // percent-encoded as UTF-8 bytes), then every "+" becomes "%20". An input "+" is already
    // "%2B" by then, so only blanks turn into "%20".
    std::string form;
    // Bytes are read as unsigned so that those above 127 format as two hex digits, not as a
    // sign-extended negative number.
    for (unsigned char c : url) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '*';
        if (plain) {
            form += static_cast<char>(c);
        } else if (c == ' ') {
            form += '+';
        } else {
            // Room for "%", two hex digits and the closing zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            form += hex;
        }
    }
    std::string out;
    for (char c : form) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}
