/*
 * Checks that a level can still be finished by running its recorded replay headless and reading
 * the run's report. The cheap checks come first (file name, replay present, readable and recorded
 * on this level), so an engine starts only for a replay that fits. A failing step leaves ok false
 * and puts the reason in line; ok turns true in the last branch alone.
 */
#include "Proof.h"

#include <filesystem>

#include "HeadlessWorld.h"
#include "LevelFiles.h"
#include "ReplayFile.h"
#include "Runner.h"
#include "gameplay/RideKeeper.h"

namespace tools {

ProofResult proveLevel(const std::string& levelFile, const std::string& contentDir) {
    ProofResult r;
    const std::string name = levelName(levelFile);
    const int number = levelNumber(levelFile);
    if (number < 1) {
        r.line = levelFile + ": not a level file name (levelNN.json)";
        return r;
    }
    const std::string replayFile = proofPath(contentDir, number);
    if (!std::filesystem::exists(replayFile)) {
        r.line = levelFile + ": no proof replay " + replayFile;
        return r;
    }
    std::string error;
    auto replay = app::readReplay(replayFile, error);
    if (!replay) {
        r.line = levelFile + ": " + error;
        return r;
    }
    // A replay recorded on another level would prove nothing about this one, whatever its file is
    // called.
    if (replay->header.level != number) {
        r.line = levelFile + ": " + replayFile + " was recorded on level " + std::to_string(replay->header.level);
        return r;
    }
    // Declared before the runner and so destroyed after it: the data directory must outlast the
    // runner that uses it.
    TempDir data;
    app::Options o;
    o.headless = true;
    o.dataDir = data.path();
    o.contentDir = contentRoot(contentDir);
    o.replay = replayFile;
    app::Runner runner(o);
    if (!runner.init(error)) {
        r.line = levelFile + ": " + error;
        return r;
    }
    // The proof's finish is no best ride of anybody's.
    if (auto* keeper = runner.engine().service<RideKeeper>()) keeper->setKeepsFiles(false);
    runner.run();
    const nlohmann::json report = runner.report();
    const nlohmann::json level = report.value("level", nlohmann::json::object());
    const nlohmann::json riding = report.value("riding", nlohmann::json::object());
    const std::string phase = level.value("phase", std::string());
    const bool crashed = riding.value("crashed", false);
    char where[160];
    std::snprintf(where, sizeof where, "after %.1f s at x %.1f", report.value("simulated_seconds", 0.0),
                  riding.value("distance", 0.0));
    // A missing phase is tested first, as it would otherwise read as a level that did not finish.
    // The crash test comes before the phase test, so a phase of "finished" does not save a ride
    // whose rider crashed.
    if (!level.is_object() || phase.empty()) {
        r.line = levelFile + ": the replay ran, but the run reports no level phase (is it the level scene?)";
    } else if (crashed) {
        r.line = levelFile + ": the proof replay no longer finishes: the rider crashed (" + where + ")";
    } else if (phase != "finished") {
        r.line = levelFile + ": the proof replay no longer finishes: the level is \"" + phase + "\" " + where;
    } else {
        r.ok = true;
        r.line = name + ": finished in " + std::to_string(level.value("timeS", 0)) + " s, " +
                 std::to_string(level.value("stars", 0)) + " stars";
    }
    return r;
}

}  // namespace tools
