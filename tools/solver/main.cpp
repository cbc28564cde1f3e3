// vantrel_solve: searches the controls that finish a level and writes its proof replay.
//   vantrel_solve --level N [--bike B] [--stars] [--jobs J] [--seed S] [--max-rides R] [--out FILE]
//   vantrel_solve --all [--stars] [--jobs J]      every content/levels/level*.json in turn
// A level whose proof still finishes keeps it; otherwise the search starts from the old proof
// (--fresh: from plain throttle). --trace prints every half second of each ride.
//   vantrel_solve --fixture SCENE.json --out FILE  a scene outside the build list (tests, experiments)
// Progress goes to stderr, one line per improvement; exit status 1 when a level was not solved.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "LevelFiles.h"
#include "Solver.h"

namespace {

int usage(const char* why) {
    std::fprintf(stderr, "vantrel_solve: %s\n(see the comment at the top of tools/solver/main.cpp, or --help)\n", why);
    return 2;
}

bool number(const char* s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s, &end, 10);
    return end && *end == 0 && end != s;
}

}  // namespace

int main(int argc, char** argv) {
    tools::SolverOptions options;
    options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    tools::RideTarget base;
    std::vector<int> levels;
    bool all = false, fresh = false;
    std::string out, fixture;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](long long& v) { return i + 1 < argc && number(argv[++i], v); };
        long long v = 0;
        if (a == "--help") {
            std::puts(
                "vantrel_solve --level N [--bike B] [--stars] [--jobs J] [--seed S] [--max-rides R] [--out FILE]\n"
                "vantrel_solve --all [--stars] [--jobs J] [--fresh]\n"
                "vantrel_solve --fixture SCENE.json --out FILE");
            return 0;
        } else if (a == "--level") {
            if (!next(v) || v < 1) return usage("--level needs a level number");
            levels.push_back(static_cast<int>(v));
        } else if (a == "--bike") {
            if (!next(v) || v < 0) return usage("--bike needs a bike index");
            base.bike = static_cast<int>(v);
        } else if (a == "--jobs") {
            if (!next(v) || v < 1) return usage("--jobs needs a number");
            options.jobs = static_cast<int>(v);
        } else if (a == "--seed") {
            if (!next(v) || v < 0) return usage("--seed needs a number");
            options.seed = static_cast<std::uint64_t>(v);
        } else if (a == "--max-rides") {
            if (!next(v) || v < 1) return usage("--max-rides needs a number");
            options.maxEvaluations = v;
        } else if (a == "--stars") {
            options.wantStars = true;
        } else if (a == "--trace") {
            options.trace = true;
        } else if (a == "--fresh") {
            fresh = true;
        } else if (a == "--all") {
            all = true;
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--fixture" && i + 1 < argc) {
            fixture = argv[++i];
        } else if (a == "--content" && i + 1 < argc) {
            base.contentDir = argv[++i];
        } else {
            return usage(("unknown argument '" + a + "'").c_str());
        }
    }
    options.progress = [](const std::string& line) { std::fprintf(stderr, "  %s\n", line.c_str()); };

    std::vector<std::pair<tools::RideTarget, std::string>> jobs;  // target, replay path
    if (!fixture.empty()) {
        if (out.empty()) return usage("--fixture needs --out FILE");
        std::ifstream in(fixture);
        vt::Json j = vt::Json::parse(in, nullptr, false);
        if (j.is_discarded()) return usage(("cannot read the scene " + fixture).c_str());
        tools::RideTarget t = base;
        t.fixture = j;
        t.label = fixture;
        jobs.push_back({t, out});
    }
    if (all)
        for (const std::string& f : tools::levelFiles(base.contentDir)) levels.push_back(tools::levelNumber(f));
    if (!out.empty() && levels.size() > 1) return usage("--out names one replay; solve one level at a time with it");
    for (int n : levels) {
        tools::RideTarget t = base;
        t.level = n;
        t.label = "level" + std::to_string(n);
        jobs.push_back({t, out.empty() ? tools::proofPath(base.contentDir, n) : out});
    }
    if (jobs.empty()) return usage("nothing to solve: give --level N, --all or --fixture");

    int unsolved = 0;
    for (auto& [target, path] : jobs) {
        const auto t0 = std::chrono::steady_clock::now();
        std::fprintf(stderr, "%s:\n", target.label.c_str());
        // An earlier proof that still holds is kept; one that no longer does is where the search
        // starts (after a tuning change most of it is still right).
        tools::Plan start;
        if (!fresh && std::filesystem::exists(path)) {
            tools::Outcome old;
            std::string error;
            if (tools::rideReplay(target, path, old, error) && old.finished && (!options.wantStars || old.stars >= 3)) {
                std::printf("%s: %s still finishes (%.1f s, %d stars); kept\n", target.label.c_str(), path.c_str(),
                            static_cast<double>(old.endFrame) / 60.0, old.stars);
                continue;
            }
            if (auto replay = app::readReplay(path, error))
                start = tools::planFromReplay(*replay, options.segmentFrames);
        }
        tools::SolverResult r = tools::solve(target, options, &start);
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::string error;
        if (!r.found) {
            std::fprintf(stderr, "%s: %s (%.0f s)\n", target.label.c_str(), r.error.c_str(), secs);
            ++unsolved;
        } else if (!tools::writeProof(target, r.plan, options, path, error)) {
            std::fprintf(stderr, "%s: %s\n", target.label.c_str(), error.c_str());
            ++unsolved;
        } else {
            std::printf("%s: finished in %.1f s with %d stars%s after %lld rides (%.1f s); wrote %s\n",
                        target.label.c_str(), static_cast<double>(r.outcome.endFrame + 1) / 60.0, r.outcome.stars,
                        options.wantStars && r.outcome.stars < 3 ? " (not all three: try more --max-rides)" : "",
                        r.evaluations, secs, path.c_str());
        }
    }
    return unsolved ? 1 : 0;
}
