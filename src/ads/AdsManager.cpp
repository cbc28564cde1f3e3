#include "ads/AdsManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"

vt::Ref<AdsManager> AdsManager::_instance;

std::vector<std::string>& AdsManager::calls() {
    static std::vector<std::string> list;
    return list;
}

AdsManager* AdsManager::Instance() {
    if (_instance) return _instance.get();
    vt::Engine* eng = vt::Engine::current();
    if (!eng) return nullptr;
    _instance = eng->world().findObjectOfType<AdsManager>();
    return _instance.get();
}

void AdsManager::awake() {
    if (!_instance) _instance = this;
}

namespace {
void record(const char* op) { AdsManager::calls().emplace_back(op); }
}  // namespace

void AdsManager::initBanner(const std::string&) { record("initBanner"); }
void AdsManager::initBanner2(const std::string&) { record("initBanner2"); }
void AdsManager::showBanner() { record("showBanner"); }
void AdsManager::hideBanner() { record("hideBanner"); }
void AdsManager::showSmartBanner() { record("showSmartBanner"); }
void AdsManager::hideBanner2() { record("hideBanner2"); }
void AdsManager::initInterstitial(const std::string&) { record("initInterstitial"); }
void AdsManager::ShowInterstitail() { record("ShowInterstitail"); }
void AdsManager::HideInterstitial() { record("HideInterstitial"); }
void AdsManager::RequestRewardBasedVideo(const std::string&) { record("RequestRewardBasedVideo"); }
void AdsManager::ShowRewardBasedVideo() { record("ShowRewardBasedVideo"); }
void AdsManager::InitVideoNetwork(const std::string&) { record("InitVideoNetwork"); }
void AdsManager::ShowVideoAd() { record("ShowVideoAd"); }
void AdsManager::showVideo() { record("showVideo"); }
void AdsManager::showVideoOrInterstitial() { record("showVideoOrInterstitial"); }
void AdsManager::Levelcomplete() { record("Levelcomplete"); }
void AdsManager::ShowRewardedVideo() { record("ShowRewardedVideo"); }

VT_COMPONENT(AdsManager) {}
