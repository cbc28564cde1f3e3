#pragma once
// The menu controller of the menu scene: its start-up, the per-frame steps, the button dispatcher
// and the back key over the menu's panels, level selection, the garage, and the coins, lives and
// rewards of the menu. One class over several files:
//   MainMenu.cpp            statics, start-up, per-frame steps, registration
//   MainMenuNavigation.cpp  dispatcher, back key, reward panels, steering, music, links
//   MainMenuLevels.cpp      level buttons, level choice, free-life offer, hints
//   MainMenuGarage.cpp      showroom browsing, buying and selecting bikes
//   MainMenuRewards.cpp     gift, social rewards, videos, loading texts, focus notices
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/loop/Routine.h"

namespace vt {
class Button;
class Text;
class Image;
class MeshRenderer;
class SettingsStore;
class Animator;
}  // namespace vt

class MainMenu : public vt::Behaviour {
public:
    // Class-wide state: one value for the whole run, untouched by scene loads.
    static int CurrentLevel;      // 1-based level to play
    static int CurrentBike;       // 0..6, not restored from the settings store
    static int Currentlives;      // lives allowance of the level
    static bool isAcceleormeter;  // tilt steering chosen (else on-screen buttons)
    static bool LoadLvl;          // the free-life offer was confirmed: the next choice loads at once
    static bool MenuBool;         // no menu interstitial considered yet in this run
    static int ReusableLives;     // copy of the stored "lives"
    // Lives granted by a rewarded video in the menu that have not reached a level yet. A level
    // choice adds them on top of the bike's allowance, so the granted life is not cut away.
    static int menuBonusLives;

    static vt::Ref<MainMenu> instance;
    // The menu controller of the loaded menu scene, or null outside the menu.
    static MainMenu* Instance();

    // Instance state.
    int v = 1;               // level number of the pending choice
    bool isMusic = true;     // audio playing
    bool isControl = false;  // tilt steering chosen
    int bikeIndex = 0;       // bike shown in the garage

    // Scene references.
    vt::Ref<vt::GameObject> NewGamePanel;
    vt::Ref<vt::GameObject> LevelSelctionPanel;
    vt::Ref<vt::GameObject> garagePanel;
    std::vector<vt::Ref<vt::GameObject>> LevelChildSelctionPanel;
    vt::Ref<vt::GameObject> StoreUpgradePanel;
    vt::Ref<vt::GameObject> QuitPanel;
    vt::Ref<vt::GameObject> settingPanel;
    vt::Ref<vt::GameObject> LoadingPanel;
    vt::Ref<vt::Text> hintsText;
    vt::Ref<vt::GameObject> LockedText;
    vt::Ref<vt::Text> Menu_loading_text;
    vt::Ref<vt::Text> Store_loading_text;
    vt::Ref<vt::Button> musicButton;
    std::vector<std::string> MusicOnOffSprite;
    std::vector<std::string> LevelStarSprite;
    std::vector<std::string> temp;
    vt::Ref<vt::Button> Handle;
    vt::Ref<vt::Button> Gravity;
    std::vector<vt::Ref<vt::GameObject>> ControlImage;
    vt::Ref<vt::Text> backText;
    vt::Ref<vt::Text> coinsText;
    vt::Ref<vt::Text> LivesText;
    vt::Ref<vt::Text> MenuCashText;
    std::vector<vt::Ref<vt::GameObject>> Bikes;
    vt::Ref<vt::GameObject> InitialRewardPanel;
    vt::Ref<vt::GameObject> WatchVideoToEarnCoinsPanel;
    vt::Ref<vt::GameObject> GiveFreeLifePanel;
    vt::Ref<vt::GameObject> FreeLifeAwardedPanel;
    vt::Ref<vt::GameObject> NetworkErrorPanel;
    vt::Ref<vt::GameObject> SocialMediaLinkVisitRewardMsg;
    vt::Ref<vt::GameObject> RewardAddedText;
    vt::Ref<vt::GameObject> FbButton;
    vt::Ref<vt::GameObject> YtButton;
    vt::Ref<vt::GameObject> StoreCam;
    vt::Ref<vt::GameObject> MenuCam;
    vt::Ref<vt::GameObject> ShowRoom;
    vt::Ref<vt::GameObject> ImageBg1;
    vt::Ref<vt::GameObject> ImageBg2;
    vt::Ref<vt::GameObject> ImageBg3;
    std::string dialogueSound;
    std::string BikeAnimationsound;
    std::vector<vt::Ref<vt::MeshRenderer>> render;
    // The file of link addresses under content/ (store listing, pages, feedback mail).
    std::string linksFile = "settings/links.json";

    // Navigation (MainMenuNavigation.cpp).
    void MainMenuButtons(std::string ButtonName);
    void BackPressOPerations();
    void PanelActivity(bool initialRewardPanelBool, bool WatchVideoCoinsRewardPAnelBool,
                       bool SocialMediaVisitRewardPanelBool, bool GiveFreeLifePanelbool, bool FreeLifeAwardedBool,
                       bool NetworkErrorBool);
    void CLoseInitialRewardPAnel();
    void CLoseSocialMediaVisitRewardPAnel();
    void CLoseWatchVideoCoinsRewardPAnel();
    void CloseOnFreeLifeAwardedPAnel();
    void CloseNetworkErrorPanel();
    void shareBtnClicked();
    void moreBtnClicked();
    void RateUS();
    void OpenQuillonLink();
    void OpenMorrowLink();
    void FeedbackMail();
    void ShowTestAd();
    void ShowVideoTestAd();
    void ShowRewardedTestAd();
    void NoTestAd();
    void showQuitAds();
    // The settings' two sound switches (sound effects, background music) and their labels.
    void ToggleSoundEffects();
    void ToggleBackgroundMusic();

    // Level selection (MainMenuLevels.cpp).
    void LevelSelection(int levelNum);
    void LoadGameplay();

    // Garage (MainMenuGarage.cpp).
    void RotationBike();
    void HideCoins();
    void OpenStore();

    // Rewards (MainMenuRewards.cpp).
    void rewardInitialCoins();
    void FacebookReward();
    void youtubeReward();
    void MenuCoinsReward();
    void MenuLifeReward();
    void StoreCoinsReward();
    void VideotoGetLife();
    // Adds 100 to the stored "coins" (a finished rewarded video in the menu).
    void rewardCoins();
    void SetLives();
    void rewardFail();
    void GiveFreeLifeBeforeLvlSelection();
    void CloseGiveFreeLifePanel();
    void set_loading_text(vt::Text* tex, const std::string& st);

    // The texts of the video-loading sequence at step j (1-based); null where the label is left.
    static const char* loadingTextAt(int j);
    // The level list's scroll value for a stored progress.
    static float scrollValueFor(int levels);

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onApplicationFocus(bool focused) override;

private:
    vt::SettingsStore* store() const;
    int readInt(std::string_view key) const;
    void playAtStoreCam(const std::string& clip);
    void setTitle(const char* text);
    void showSmartBannerIfDue();
    void applySteering(bool tilt);
    void toggleMusic();
    void toggleSteering();
    void showSoundSwitches();
    void openLink(const std::string& name);
    std::string linkAddress(const std::string& name) const;

    void openLevelButtons();
    void switchLevelPage();
    vt::Routine hintRotation();

    void openGarage();
    void browseBikes(int step);
    void purchaseBike();
    void selectBike();
    vt::Routine showLocked();
    vt::GameObject* storeChild(int index) const;
    void refreshStore();

    void socialReward(std::string_view key, const std::string& link);
    void askRewardedVideo(bool storeLabel);
    vt::Routine loadingVideoText(bool storeLabel);
    void showSocialNotices();
    void checkVideoNotices();
    void watchLifeGrant();

    enum class Notice { None, Coins, Life };
    Notice pendingNotice_ = Notice::None;
    bool lifeRequested_ = false;  // "GiveLifeinMenu" was 1 at a frame of this menu
};
