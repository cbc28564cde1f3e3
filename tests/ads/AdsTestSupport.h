#pragma once
// A headless engine on the ad fixtures (fixtures/content: 0 first scene, 1 menu, 2 gameplay,
// 3 another scene, each with a manager), with the class-wide ad state of the process reset, as
// if the game had just started.
#include <memory>
#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "ads/AdsManager.h"
#include "platform/services/AdOverlayHost.h"
#include "platform/store/SettingsStore.h"

namespace vt::test {

class AdsScene {
public:
    // `adList` as for --ads; the first scene loaded is `scene` (a build index;
    // -1 loads none).
    explicit AdsScene(const std::string& adList = "", int scene = 0, bool headless = true);

    SceneTestContext& ctx() { return *ctx_; }
    Engine& engine() { return ctx_->engine(); }
    AdsManager& ads();
    AdOverlayHost& host() { return *engine().service<AdOverlayHost>(); }
    SettingsStore& store() { return *engine().service<SettingsStore>(); }
    // Loads a build index now (as a scene change at the end of a frame would).
    void load(int scene);
    void run(double seconds) { ctx_->runSeconds(seconds); }
    // Runs until no full-screen ad is up or opening (at most 30 s) and one frame more, so
    // that its closing event has arrived.
    void runUntilClosed();

    // The game's own log lines (engine lines carry a tag such as "SCENE: " and are left out),
    // from the start or since the last mark().
    std::vector<std::string> lines() const;
    void mark() { mark_ = ctx_->log().lines().size(); }

private:
    std::unique_ptr<SceneTestContext> ctx_;
    std::size_t mark_ = 0;
};

// A direct child of the full-screen ad's root ("Close", "Skip", "Countdown"), shown or not.
GameObject* overlayPart(AdsScene& s, const std::string& name);

}  // namespace vt::test
