/*
 * Connects recordings to a run in three steps. First a recording's header overwrites the options,
 * then its frames become a scripted input, and last the runner gets hooks that either write each
 * frame or hand back the recorded frame times. The parsed recording is kept in the options, so the
 * later steps share one copy instead of reading the file again. While recording, one hook notes
 * the frame time before the frame and another pairs it with the input after it.
 */
#include "Replay.h"

#include <cstdio>

#include "ReplayFile.h"
#include "Runner.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdOverlayHost.h"

namespace app {
namespace {

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The recorder lives as long as the runner's hooks that hold it.
struct Recorder {
    ReplayWriter writer;
    // Set by the frameTime hook and read by the afterFrame hook of the same frame.
    float pendingDt = 0;
    bool warned = false;
    bool closed = false;
    bool close(std::string& error) {
        // A second call returns true whatever the first one returned, so a failure is reported
        // once and the destructor stays silent after the atExit hook has closed the file.
        if (closed) return true;
        closed = true;
        if (writer.close(error)) return true;
        error = "vantrel: " + error;
        return false;
    }
    ~Recorder() {
        std::string error;
        if (!close(error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
};

struct Player {
    std::vector<float> dts;
    // Index of the next frame time to hand out; equal to dts.size() when the recording is used up.
    std::size_t next = 0;
};

// The replay the options already hold, else the file read now.
std::shared_ptr<const Replay> replayOf(const Options& options, std::string& error) {
    if (options.loadedReplay) return options.loadedReplay;
    auto replay = readReplay(options.replay, error);
    if (!replay) {
        error = "vantrel: " + error;
        return nullptr;
    }
    return std::make_shared<const Replay>(std::move(*replay));
}

}  // namespace

bool applyReplayOptions(Options& options, std::string& error) {
    if (options.replay.empty()) return true;
    if (!options.script.empty()) {
        // A replay answers every frame itself; script events on top would change the ride.
        error = "vantrel: --script and --replay cannot be used together";
        return false;
    }
    auto replay = replayOf(options, error);
    if (!replay) return false;
    options.loadedReplay = replay;
    const ReplayHeader& h = replay->header;
    // Compared here because options.scene is overwritten just below.
    if (!options.scene.empty() && !sameName(options.scene, h.scene)) {
        error = "vantrel: the replay was recorded in scene '" + h.scene + "', not '" + options.scene + "'";
        return false;
    }
    options.scene = h.scene;
    options.seed = h.seed;
    options.level = h.level;
    options.bike = h.bike;
    // Ads suspend the game: the ride repeats only with the ads behaving as they did.
    if (!h.ads.empty()) options.ads = h.ads;
    // Only switches practice on; a recording without it leaves the option as given.
    if (h.practice) options.practice = true;
    return true;
}

std::shared_ptr<vt::ScriptedInput> makeReplayInput(const Options& options, std::string& error) {
    auto replay = replayOf(options, error);
    if (!replay) return nullptr;
    auto input = std::make_shared<vt::ScriptedInput>();
    for (std::size_t i = 0; i < replay->frames.size(); ++i)
        input->setFrame(static_cast<long long>(i), replay->frames[i].input);
    return input;
}

bool attachReplay(Runner& runner, std::string& error) {
    const Options& o = runner.options();
    vt::Engine& engine = runner.engine();
    if (!o.record.empty()) {
        auto* input = engine.service<vt::Input>();
        if (!input) {
            error = "vantrel: --record needs an input backend";
            return false;
        }
        ReplayHeader h;
        h.scene = engine.scenes().currentName();
        h.seed = o.seed;
        h.level = o.level;
        h.bike = o.bike;
        h.practice = o.practice;
        // Adds the mode the ad host really uses to the given list: `--ads video.fill=never` with
        // auto-close on is stored as "video.fill=never,autoclose=on". Without that service the
        // header gets no list.
        if (auto* ads = engine.service<vt::AdOverlayHost>())
            h.ads = (o.ads.empty() ? "" : o.ads + ",") + "autoclose=" + (ads->autoClose() ? "on" : "off");
        auto rec = std::make_shared<Recorder>();
        if (!rec->writer.open(o.record, h, error)) {
            error = "vantrel: " + error;
            return false;
        }
        // An earlier hook is still called, and its result is what gets recorded, since that is the
        // time the engine runs with.
        auto prevTime = runner.frameTime;
        runner.frameTime = [rec, prevTime](float dt) {
            rec->pendingDt = prevTime ? prevTime(dt) : dt;
            return rec->pendingDt;
        };
        auto prevAfter = runner.afterFrame;
        runner.afterFrame = [rec, input, prevAfter](Runner& r) {
            // add() keeps failing after the first error, so `warned` limits the message to one
            // frame.
            if (!rec->writer.add(rec->pendingDt, input->frame()) && !rec->warned) {
                // The ride goes on; the recording is incomplete, and says so once.
                rec->warned = true;
                std::string line = "REPLAY: cannot write '" + r.options().record + "': the recording is incomplete";
                r.engine().log().write(line);
                std::fprintf(stderr, "vantrel: %s\n", line.c_str());
            }
            if (prevAfter) prevAfter(r);
        };
        // An incomplete recording fails the run.
        runner.atExit.push_back([rec](std::string& err) { return rec->close(err); });
        return true;
    }
    if (!o.replay.empty()) {
        auto replay = replayOf(o, error);
        if (!replay) return false;
        if (!replay->warning.empty()) engine.log().write("REPLAY: " + replay->warning);
        auto player = std::make_shared<Player>();
        for (const ReplayFrame& f : replay->frames) player->dts.push_back(f.dt);
        runner.frameTime = [player](float dt) {
            return player->next < player->dts.size() ? player->dts[player->next++] : dt;
        };
        // Runner::run tests this after each step: with 3 recorded times, `next` reaches 3 at the
        // start of the third frame, and the run stops once that frame is done.
        runner.setStopCondition([player](vt::Engine&) { return player->next >= player->dts.size(); });
        if (player->dts.empty()) runner.setStopCondition([](vt::Engine&) { return true; });
    }
    return true;
}

}  // namespace app
