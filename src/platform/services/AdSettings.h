#pragma once
// How the two stand-in ad networks behave: read from content/ads.json, then changed by the
// command line's --ads LIST. Times are seconds of real (unscaled) time, so ads keep loading and
// counting down while the game's time scale is 0.
//
// --ads LIST is a comma-separated list of key=value; a key may name one network with a prefix
// ("house." for the banner, interstitial and rewarded-video network, "video." for the video
// network), without one it sets both:
//   fill=always|never       never: every load fails with "No fill"
//   latency=S               how long a load (and the video network's start-up) takes
//   fail=MESSAGE            every load fails with MESSAGE (no commas in it)
//   result=finished|skipped|failed
//                           how rewarded and video ads end when they close by themselves;
//                           failed: the video does not play at all
//   interstitial=S  video=S  skip=S
//                           on-screen time of an interstitial and of a video; when a video's
//                           skip control appears
//   autoclose=on|off        full-screen ads close by themselves after their time (default: on
//                           headless, off in the window, where the player closes them)
//   preview=banner|smart|interstitial|video|rewarded
//                           shows that ad as the game starts, whatever the game asks for (to look
//                           at it; screenshots)
//   e.g. --ads fill=never   --ads video.latency=3,result=skipped   --ads house.fail=Timeout
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AdNetwork.h"

namespace vt {

struct AdNetworkBehaviour {
    bool fill = true;
    float latency = 0.5f;
    std::string failMessage;  // non-empty: loads fail with it
};

// One house ad: the game advertising itself (a bike of the garage, a level to try).
struct AdCreative {
    std::string kind = "bike";  // "bike" or "level"
    int number = 1;             // bike index (0..6) or level number
    std::string headline;       // small line above the title
    std::string title;
    std::string line;
    std::string action;  // the call-to-action label
};

struct AdSettings {
    AdNetworkBehaviour house;  // banners, interstitial, rewarded video with events
    AdNetworkBehaviour video;  // video ads, rewarded video with a result code
    ShowResult result = ShowResult::Finished;
    float interstitialSeconds = 4;
    float videoSeconds = 6;
    float skipAfterSeconds = 2;
    std::optional<bool> autoClose;  // unset: on when headless
    AdReward reward{10, "coins"};   // what the house network's rewarded video reports
    std::vector<AdCreative> creatives;
    std::string preview;  // "" or an ad to show at start (see above)

    // Reads the settings file's JSON over the defaults. Empty on success, else what is wrong
    // (with the JSON path).
    std::string applyJson(const nlohmann::json& j);
    // Applies an --ads LIST. Empty on success, else one line saying what is wrong.
    std::string applyList(const std::string& adList);
    // content/ads.json (or the given file): a missing file keeps the defaults, a bad one is an error.
    std::string loadFile(const std::string& path);
};

}  // namespace vt
