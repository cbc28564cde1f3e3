// vantrel_soak: rides the test track, every scene of the build list and every level under
// content/levels/ headless with seeded random input (throttle, brake, leans, jumps, boost,
// restarts, checkpoint respawns, pauses, touches, tilt), several times over, and fails when the
// game's live heap keeps growing. Under the asan preset every ride also runs with ASan and UBSan.
//
//   vantrel_soak [--frames N] [--cycles K] [--seed S] [--growth-mb M] [--only NAME] [--record DIR] [--level-stride N]
// --record keeps a replay of every ride (DIR/<ride>-<cycle>.replay), to watch or rerun a fault.
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Runner.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/SceneManager.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VT_SOAK_ASAN 1
#endif
#ifdef VT_SOAK_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

// Bytes the program holds on the heap right now.
double liveHeapMegabytes() {
#ifdef VT_SOAK_ASAN
    return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1 << 20);
#else
    struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1 << 20);
#endif
}

struct Ride {
    std::string label;
    std::string scene;  // a build-list scene, or empty with a level
    int level = -1;
};

struct Settings {
    long long frames = 3000;
    int cycles = 3;
    unsigned long long seed = 1;
    double growthMb = 4;
    std::string only;
    std::string recordDir;
    int levelStride = 1;  // every level, or every Nth (a shorter soak that still spans them)
};

std::vector<Ride> findRides(const std::string& contentDir, int levelStride) {
    std::vector<Ride> rides;
    vt::EngineConfig cfg;
    cfg.contentDir = contentDir;
    vt::Engine probe(cfg);
    for (const vt::SceneInfo& s : probe.scenes().buildList()) rides.push_back({s.name, s.name, -1});
    // Whatever levels exist: the soak grows as they are written.
    std::vector<int> levels;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(contentDir + "/levels", ec)) {
        std::string n = e.path().filename().string();
        if (n.size() == 12 && n.rfind("level", 0) == 0 && n.substr(7) == ".json" && std::isdigit(n[5]) &&
            std::isdigit(n[6]))
            levels.push_back(std::stoi(n.substr(5, 2)));
    }
    std::sort(levels.begin(), levels.end());
    for (std::size_t i = 0; i < levels.size(); i += static_cast<std::size_t>(levelStride))
        rides.push_back({"level " + std::to_string(levels[i]), "", levels[i]});
    return rides;
}

// The player, as a random process: held controls change every few tenths of a second, and now and
// then a restart, a checkpoint respawn, a pause or a touch.
class RandomPlayer {
public:
    explicit RandomPlayer(unsigned long long seed) : rng_(seed) {}

    void next(vt::ScriptedInput& in) {
        const long long f = in.nextFrame();
        if (f >= changeAt_) {
            changeAt_ = f + pick(6, 60);
            setHeld(in, vt::Key::UpArrow, chance(0.7), f);
            setHeld(in, vt::Key::DownArrow, chance(0.15), f);
            int lean = pick(0, 2);
            setHeld(in, vt::Key::LeftArrow, lean == 1, f);
            setHeld(in, vt::Key::RightArrow, lean == 2, f);
            setHeld(in, vt::Key::LeftShift, chance(0.2), f);
        }
        if (chance(1.0 / 90)) in.tapKey(vt::Key::Space, f);
        if (chance(1.0 / 700)) {  // restart
            in.tapKey(vt::Key::R, f);
            ++restarts_;
        }
        if (chance(1.0 / 400)) {  // back to the last checkpoint
            in.tapKey(vt::Key::C, f);
            ++respawns_;
        }
        if (chance(1.0 / 1500)) in.tapKey(vt::Key::Escape, f).tapKey(vt::Key::Escape, f + pick(2, 30));
        if (chance(1.0 / 120)) {
            vt::Vec2 p{static_cast<float>(pick(0, 1279)), static_cast<float>(pick(0, 719))};
            in.touchBegin(touchId_, p, f).touchEnd(touchId_, p, f + pick(1, 20));
            ++touchId_;
        }
        if (chance(1.0 / 200)) in.setTilt({static_cast<float>(pick(-100, 100)) / 100.0f, 0, -1}, f);
    }

    int restarts() const { return restarts_; }
    int respawns() const { return respawns_; }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    void setHeld(vt::ScriptedInput& in, vt::Key k, bool on, long long f) {
        auto i = static_cast<std::size_t>(k);
        if (held_[i] == on) return;
        held_[i] = on;
        if (on)
            in.keyDown(k, f);
        else
            in.keyUp(k, f);
    }

    std::mt19937_64 rng_;
    long long changeAt_ = 0;
    int touchId_ = 0;
    int restarts_ = 0, respawns_ = 0;
    bool held_[256] = {};
};

bool parseArgs(int argc, char** argv, Settings& s) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return false;
        std::string v = argv[++i];
        char* end = nullptr;
        if (a == "--frames")
            s.frames = std::strtoll(v.c_str(), &end, 10);
        else if (a == "--cycles")
            s.cycles = static_cast<int>(std::strtol(v.c_str(), &end, 10));
        else if (a == "--seed")
            s.seed = std::strtoull(v.c_str(), &end, 10);
        else if (a == "--level-stride")
            s.levelStride = static_cast<int>(std::strtol(v.c_str(), &end, 10));
        else if (a == "--growth-mb")
            s.growthMb = std::strtod(v.c_str(), &end);
        else if (a == "--only") {
            s.only = v;
            continue;
        } else if (a == "--record") {
            s.recordDir = v;
            continue;
        } else
            return false;
        if (!end || *end) return false;
    }
    return s.frames > 0 && s.cycles > 0 && s.growthMb > 0 && s.levelStride > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!parseArgs(argc, argv, settings)) {
        std::fprintf(stderr,
                     "usage: vantrel_soak [--frames N] [--cycles K] [--seed S] [--growth-mb M] [--only NAME] "
                     "[--record DIR] [--level-stride N]\n");
        return 2;
    }
    const std::string contentDir = VANTREL_CONTENT;
    std::vector<Ride> rides = findRides(contentDir, settings.levelStride);
    if (!settings.only.empty()) std::erase_if(rides, [&](const Ride& r) { return r.label != settings.only; });
    if (rides.empty()) {
        std::fprintf(stderr, "soak: nothing to ride\n");
        return 2;
    }
    std::string dataDir = (std::filesystem::temp_directory_path() / "vantrel-soak-XXXXXX").string();
    if (!::mkdtemp(dataDir.data())) return 2;

    int failures = 0;
    double baseline = -1;
    for (int cycle = 0; cycle < settings.cycles; ++cycle) {
        for (std::size_t ri = 0; ri < rides.size(); ++ri) {
            const Ride& ride = rides[ri];
            app::Options o;
            o.headless = true;
            o.frames = settings.frames;
            o.dataDir = dataDir;
            o.contentDir = contentDir;
            o.scene = ride.scene;
            o.level = ride.level;
            o.seed = settings.seed + static_cast<unsigned long long>(cycle) * 1000 + ri;
            if (!settings.recordDir.empty()) {
                std::string name = ride.label;
                std::replace(name.begin(), name.end(), ' ', '-');
                o.record = settings.recordDir + "/" + name + "-" + std::to_string(cycle + 1) + ".replay";
            }
            std::vector<double> samples;
            int status = 0;
            {
                app::Runner runner(o);
                std::string error;
                if (!runner.init(error)) {
                    std::fprintf(stderr, "soak: %s: %s\n", ride.label.c_str(), error.c_str());
                    ++failures;
                    continue;
                }
                auto* input = dynamic_cast<vt::ScriptedInput*>(runner.engine().service<vt::Input>());
                if (!input) {
                    std::fprintf(stderr, "soak: %s: no scripted input\n", ride.label.c_str());
                    return 1;
                }
                RandomPlayer player(o.seed);
                const long long every = std::max(1LL, settings.frames / 16);
                player.next(*input);
                auto recorder = runner.afterFrame;  // --record's hook, when recording
                runner.afterFrame = [&, recorder](app::Runner& r) {
                    if (recorder) recorder(r);
                    player.next(*input);
                    if (r.engine().frames() % every == 0) samples.push_back(liveHeapMegabytes());
                };
                status = runner.run();
                // What the ride did, so a soak that never moved the bike shows.
                nlohmann::json riding = runner.engine().report().value("riding", nlohmann::json::object());
                if (riding.value("bike", false)) {
                    const double top = riding.value("top_speed", 0.0);
                    std::printf(
                        "soak: %s, cycle %d (seed %llu): bike rode %.0f m, top speed %.1f m/s, %d restarts, %d "
                        "respawns\n",
                        ride.label.c_str(), cycle + 1, o.seed, riding.value("distance", 0.0), top, player.restarts(),
                        player.respawns());
                    // A speed of no number means the physics broke down (a bike falling off the end of a track
                    // goes fast, but finitely).
                    if (!std::isfinite(top)) {
                        std::fprintf(stderr, "soak: %s, cycle %d (seed %llu): the bike's speed is not a number\n",
                                     ride.label.c_str(), cycle + 1, o.seed);
                        ++failures;
                    }
                }
            }
            if (status != 0) {
                std::fprintf(stderr, "soak: %s: the run ended with status %d\n", ride.label.c_str(), status);
                ++failures;
            }
            // Within a ride: the second half holds no more than the first did (plus slack).
            if (samples.size() >= 4) {
                auto mid = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
                double first = *std::max_element(samples.begin(), mid);
                double second = *std::max_element(mid, samples.end());
                std::printf("soak: %s, cycle %d: %lld frames, live heap %.1f MB then %.1f MB\n", ride.label.c_str(),
                            cycle + 1, settings.frames, first, second);
                if (second > first + settings.growthMb) {
                    std::fprintf(stderr, "soak: %s: the live heap grew from %.1f MB to %.1f MB during the ride\n",
                                 ride.label.c_str(), first, second);
                    ++failures;
                }
            }
        }
        // Across cycles: everything a ride took is given back when it ends.
        double now = liveHeapMegabytes();
        std::printf("soak: after cycle %d: live heap %.1f MB\n", cycle + 1, now);
        if (cycle == 0) {
            baseline = now;
        } else if (now > baseline + settings.growthMb) {
            std::fprintf(stderr, "soak: the live heap grew from %.1f MB to %.1f MB over %d cycles\n", baseline, now,
                         cycle + 1);
            ++failures;
        }
        std::fflush(stdout);
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    if (failures) {
        std::fprintf(stderr, "soak: %d failure(s)\n", failures);
        return 1;
    }
    std::printf("soak: passed\n");
    return 0;
}
