#pragma once
// Stand-in for the video network: house video ads of the game, nothing leaves the machine.
// initialize() takes `latency` seconds of real time; then its placements (the default one and
// "rewardedVideo", which share one cached video) are ready, unless fill is never or a failure
// message is set (then they never are, and the message is logged once). A shown video is used
// up and the next one is ready `latency` seconds after it closed. The result callback comes once
// the video closed: Finished when watched to the end, Skipped when skipped; with result failed
// the video does not play and Failed comes back at once.
#include "platform/services/AdNetwork.h"
#include "platform/services/AdOverlayHost.h"

namespace vt {

class HouseVideoNetwork : public VideoAdNetwork {
public:
    explicit HouseVideoNetwork(AdOverlayHost& host);
    ~HouseVideoNetwork() override;

    bool isInitialized() const override { return initialized_; }
    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady(const std::string& placement = "") const override;
    void show(const std::string& placement, std::function<void(ShowResult)> onResult = {}) override;

    int initializeCalls() const { return initializeCalls_; }
    const std::string& gameId() const { return gameId_; }

private:
    void cache();

    AdOverlayHost& host_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool initialized_ = false;
    bool ready_ = false;
    bool caching_ = false;
    int initializeCalls_ = 0;
    std::string gameId_;
};

}  // namespace vt
