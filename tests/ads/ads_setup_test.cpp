// The manager's life (one per process, surviving scene loads), the set-up that runs once, the
// banners, and the networks' settings from the file and the command line.
#include <gtest/gtest.h>

#include <algorithm>

#include "AdsTestSupport.h"
#include "Options.h"
#include "ads/adInitialize.h"
#include "backends.h"
#include "platform/scene/FieldCodec.h"
#include "platform/services/AdSettings.h"
#include "platform/services/HouseAdNetwork.h"
#include "platform/services/HouseVideoNetwork.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace vt::test {
namespace {

using Ops = std::vector<std::string>;

// Loads the scenes one after another and checks that the first manager is kept and the networks
// are not set up again. Besides the recorded calls, the networks' own counters are compared, so a
// repeat that left no record would still show.
TEST(AdsSetUp, RunsOnceAndTheFirstManagerStays) {
    AdsScene s;
    // The order matters, because the lists are compared element by element.
    const Ops setUp{"initBanner", "initBanner2", "initInterstitial", "InitVideoNetwork", "RequestRewardBasedVideo"};
    EXPECT_EQ(AdsManager::calls(), setUp);
    AdsManager* first = &s.ads();
    EXPECT_TRUE(first->gameObject().survivesSceneLoad());
    auto* house = dynamic_cast<HouseAdNetwork*>(s.engine().service<AdNetwork>());
    auto* video = dynamic_cast<HouseVideoNetwork*>(s.engine().service<VideoAdNetwork>());
    ASSERT_TRUE(house && video);
    EXPECT_EQ(video->gameId(), "g-1");
    EXPECT_FALSE(first->bannerView->isShowing()) << "both banners start hidden";
    EXPECT_FALSE(first->bannerView2->isShowing());

    // The first scene again, and every other scene (each has a manager and a set-up of its own).
    for (int scene : {0, 1, 2, 3, 0}) {
        SCOPED_TRACE(scene);
        // Stopped on purpose, so that a scale of 1 after the load shows it was set again.
        s.engine().time().setTimeScale(0);
        s.load(scene);
        EXPECT_EQ(s.engine().time().timeScale(), 1.0f) << "the set-up sets the time scale each time";
        // The newly loaded scene's own manager is gone after this frame, so the search below finds
        // one.
        s.ctx().runFrames(1);
        EXPECT_EQ(AdsManager::Instance(), first);
        EXPECT_EQ(s.engine().world().findObjectsOfType<AdsManager>().size(), 1u) << "the new one removed itself";
        const Ops& ops = AdsManager::calls();
        // Later operations may follow the set-up's five, so just the front is compared; min keeps
        // the range valid if there are fewer.
        EXPECT_EQ(Ops(ops.begin(), ops.begin() + std::min(ops.size(), setUp.size())), setUp);
        for (const std::string& op : setUp)
            EXPECT_EQ(std::count(ops.begin(), ops.end(), op), 1) << op << ": no second set-up";
        EXPECT_EQ(house->bannersCreated(), 2);
        EXPECT_EQ(house->interstitialsCreated(), 1);
        EXPECT_EQ(video->initializeCalls(), 1);
    }
    // Calls keep reaching the first manager.
    s.ads().showBanner();
    s.run(0.6);
    EXPECT_TRUE(first->bannerView->isShowing());
}

// initializeOnce is true while the set-up is still to be done. A scene with adInitialize but no
// manager must leave it true, so that the load of scene 0 can still run the set-up.
TEST(AdsSetUp, WithoutAManagerTheSetUpWaitsForOne) {
    AdsScene s("", -1);
    ASSERT_EQ(s.ctx().loadJson(R"({"objects": [{"name": "Init", "components": [{"type": "adInitialize"}]}]})"), "");
    EXPECT_TRUE(adInitialize::initializeOnce);
    EXPECT_TRUE(AdsManager::calls().empty());
    EXPECT_TRUE(s.ctx().log().contains("ADS: no AdsManager in this scene"));
    s.load(0);
    EXPECT_FALSE(adInitialize::initializeOnce);
    EXPECT_EQ(AdsManager::calls().size(), 5u);
}

// At 1280 pixels the standard strip is 560 wide and runs from x = 360 to 920, which puts its
// middle at 640; the smart strip spans the full width from x = 0.
TEST(Banners, StripsAtTheTop) {
    AdsScene s;
    s.engine().service<UiSystem>()->setScreenSize({1280, 720});
    s.run(0.6);
    struct Case {
        const char* show;
        const char* object;
        float width;  // pixels at 1280×720
        float height;
    };
    const Case cases[] = {{"standard", "AdBanner/Strip", 560, 80}, {"smart", "AdSmartBanner/Strip", 1280, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show);
        const bool smart = std::string(c.show) == "smart";
        smart ? s.ads().showSmartBanner() : s.ads().showBanner();
        GameObject* strip = s.engine().world().find(c.object);
        ASSERT_NE(strip, nullptr);
        UiRect r = strip->getComponent<RectTransform>()->screenRect();
        EXPECT_FLOAT_EQ(r.y, 0);
        EXPECT_FLOAT_EQ(r.w, c.width);
        EXPECT_FLOAT_EQ(r.h, c.height);
        EXPECT_FLOAT_EQ(r.x + r.w / 2, 640) << "centred";
        s.ctx().runFrames(5);
        EXPECT_TRUE(strip->activeInHierarchy()) << "a banner does not stop the game";
        // hideBanner2 is the counterpart of showSmartBanner.
        smart ? s.ads().hideBanner2() : s.ads().hideBanner();
        EXPECT_FALSE(strip->activeInHierarchy());
    }
    // The second show of the standard banner: with the one in the loop the report must count 2,
    // against 1 for the smart banner.
    s.ads().showBanner();
    s.load(2);
    EXPECT_TRUE(s.engine().world().find("AdBanner/Strip")->activeInHierarchy()) << "survives the scene load";
    Json b = s.engine().report()["ads"]["banners"];
    EXPECT_EQ(b["standard"]["shown"], 2);
    EXPECT_EQ(b["standard"]["visible"], true);
    EXPECT_EQ(b["smart"]["shown"], 1);
    EXPECT_EQ(b["smart"]["visible"], false);
}

// A show made during the load is remembered, and isShowing() turns true once the load is done. The
// second banner was not asked for and must stay hidden.
TEST(Banners, AShowBeforeTheLoadAppearsWhenItLoads) {
    AdsScene s;
    s.ads().showBanner();
    EXPECT_FALSE(s.ads().bannerView->isShowing());
    s.run(0.6);
    EXPECT_TRUE(s.ads().bannerView->isShowing());
    EXPECT_FALSE(s.ads().bannerView2->isShowing()) << "the hidden one stays hidden after its load";
}

// A key without a prefix sets both networks, as "latency=2" does; "house." or "video." limits it
// to one. Settings that a list does not name keep their earlier value, so
// "house.latency=0,video.latency=3.5" leaves both fills on.
TEST(AdSettingsSpec, ValidSpecs) {
    struct Case {
        const char* adList;
        bool houseFill, videoFill;
        float houseLatency, videoLatency;
        const char* houseFail;
        ShowResult result;
    };
    const Case cases[] = {
        {"fill=never", false, false, 0.5f, 1.0f, "", ShowResult::Finished},
        {"video.fill=never", true, false, 0.5f, 1.0f, "", ShowResult::Finished},
        {"latency=2,result=skipped", true, true, 2, 2, "", ShowResult::Skipped},
        {"house.latency=0,video.latency=3.5", true, true, 0, 3.5f, "", ShowResult::Finished},
        {"house.fail=Network unreachable,result=failed", true, true, 0.5f, 1.0f, "Network unreachable",
         ShowResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adList);
        AdSettings a;
        // Set here so that the rows can tell an untouched video latency, 1.0, from the house's
        // 0.5.
        a.video.latency = 1.0f;
        ASSERT_EQ(a.applyList(c.adList), "");
        EXPECT_EQ(a.house.fill, c.houseFill);
        EXPECT_EQ(a.video.fill, c.videoFill);
        EXPECT_FLOAT_EQ(a.house.latency, c.houseLatency);
        EXPECT_FLOAT_EQ(a.video.latency, c.videoLatency);
        EXPECT_EQ(a.house.failMessage, c.houseFail);
        EXPECT_EQ(a.result, c.result);
    }
    AdSettings a;
    ASSERT_EQ(a.applyList("interstitial=1,video=2,skip=0.5,autoclose=off,preview=smart"), "");
    EXPECT_FLOAT_EQ(a.interstitialSeconds, 1);
    EXPECT_FLOAT_EQ(a.videoSeconds, 2);
    EXPECT_FLOAT_EQ(a.skipAfterSeconds, 0.5f);
    EXPECT_EQ(a.autoClose, false);
    EXPECT_EQ(a.preview, "smart");
}

// Errors are matched by a part of their text, so the rest may change freely. "fill=never," fails
// because the trailing comma leaves an empty entry, and "house.result=skipped" because the result
// cannot be set for one network.
TEST(AdSettingsSpec, BadSpecsSayWhatIsWrong) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "needs settings"},
        {"fill", "is not key=value"},
        {"fill=sometimes", "fill is always or never"},
        {"latency=-1", "seconds from 0 to 3600"},
        {"latency=soon", "seconds from 0 to 3600"},
        {"result=won", "finished, skipped or failed"},
        {"house.result=skipped", "applies to both networks"},
        {"volume=3", "unknown key 'volume'"},
        {"fill=never,", "is not key=value"},
        {"fail=", "needs the message"},
        {"preview=popup", "preview is banner"},
    };
    for (auto [adList, why] : cases) {
        SCOPED_TRACE(adList);
        AdSettings a;
        std::string err = a.applyList(adList);
        EXPECT_NE(err.find(why), std::string::npos) << err;
    }
}

// The first half reads the game's own file, not the fixtures, so an edit that breaks its format or
// gives a bike creative a number above 6 fails here.
TEST(AdSettingsFile, ReadsTheGamesFileAndRejectsBadValues) {
    AdSettings a;
    ASSERT_EQ(a.loadFile(std::string(VANTREL_CONTENT_DIR) + "/ads.json"), "");
    EXPECT_FALSE(a.creatives.empty());
    for (const AdCreative& c : a.creatives) {
        EXPECT_FALSE(c.title.empty());
        if (c.kind == "bike") EXPECT_LE(c.number, 6);
    }
    // All of these parse as JSON; what is refused is a value. The message names the place, down to
    // the list index in "creatives[0].kind".
    const std::pair<const char*, const char*> bad[] = {
        {R"({"house": {"latency": "slow"}})", "house.latency: needs a number of seconds"},
        {R"({"video": {"fill": "maybe"}})", "video.fill: needs \"always\" or \"never\""},
        {R"({"result": "won"})", "result: needs"},
        {R"({"creatives": [{"kind": "car"}]})", "creatives[0].kind"},
        {R"({"reward": {"amount": "ten"}})", "reward: needs"},
    };
    for (auto [json, why] : bad) {
        SCOPED_TRACE(json);
        // Fresh settings for each row, so that nothing from an earlier one is left over.
        AdSettings b;
        std::string err = b.applyJson(Json::parse(json));
        EXPECT_NE(err.find(why), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace vt::test
