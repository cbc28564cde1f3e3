/*
 * Turns the argument list into an Options value, or into one error line at the first argument it
 * can't accept. A single pass walks the arguments and checks each value's own range as it is read.
 * The rules about options that exclude or need each other run after that pass, so the order on the
 * command line doesn't matter to them. Level, bike and --watch start at -1, which the later checks
 * read as not given. When an option is repeated, the last value stands.
 */
#include "Options.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace app {

namespace {

// True only when the whole text is one number, so "12x" and "" both fail. `out` may already have
// been written when this returns false ("12x" leaves 12 in an int), so callers must drop it then,
// as parseOptions does by returning at once.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        // `end` stops at the first character strtod can't use, so it has to be the end of the
        // text. strtod also reads "inf" and "nan", and gives infinity for "1e999"; isfinite turns
        // those away.
        if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
        out = static_cast<T>(v);
        return true;
    } else {
        // from_chars takes no leading space or plus sign, and a minus sign only for signed types.
        // A value too big for T comes back as an error code instead of being wrapped.
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

}  // namespace

std::string helpText() {
    return R"(Usage: vantrel [options]

  --headless           no window, no audio, fixed frame time (tests and tools)
  --frames N           stop after N frames
  --fps F              headless frame rate (default 60)
  --scene NAME|INDEX   start scene, by name (any letter case) or build index (default 0)
  --level N            level to play (1..), opens the gameplay scene with it
  --practice           ride --level N as practice: R rewinds, nothing is paid or stored
  --bike N             bike to ride (0..6)
  --data-dir DIR       where the settings store lives (default: the per-user data directory)
  --content DIR        content directory (default: the one built in)
  --seed N             seed of the game's random numbers (default 1)
  --log FILE           write the log to FILE
  --report FILE        write a JSON summary at exit
  --screenshot FILE    save a PNG of the last frame (window mode, with --frames)
  --record FILE        record each frame's time and input to FILE
  --replay FILE        play back a recorded FILE
  --watch N            play back the best ride of level N kept in the data directory
  --script FILE        scripted input for a headless run
  --no-vsync           do not wait for the display (measure the frame rate)
  --width W            window width in screen points (default 1280)
  --height H           window height in screen points (default 720)
  --fullscreen         start in fullscreen (F11 toggles)
  --offline            behave as if no network were reachable
  --ads LIST           how the stand-in ad networks behave, key=value[,key=value...]:
                         fill=always|never, latency=S, fail=MESSAGE (loads fail with it),
                         result=finished|skipped|failed, interstitial=S, video=S, skip=S,
                         autoclose=on|off, preview=banner|smart|interstitial|video|rewarded
                         (shows that ad at start); prefix house. or video. for one network
                         (e.g. --ads video.fill=never,latency=2); defaults: content/ads.json
  --help               this text
)";
}

ParseResult parseOptions(int argc, char** argv) {
    Options o;
    bool seedGiven = false, fpsGiven = false;
    auto bad = [](std::string msg) { return ParseResult{std::nullopt, std::move(msg)}; };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as this option's value and moves `i` past it, so the loop
        // doesn't read it as an option. Its text isn't looked at: in `--log --headless` the log
        // file is named "--headless".
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Only sets a flag: the arguments after it are still checked, and a bad one still
            // gives an error.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--width" || a == "--height") {
            int& out = a == "--width" ? o.width : o.height;
            // `value` has to run first, since it fills `v`, and the range test relies on
            // parseNumber having stored a complete number. 64 and 16384 themselves pass.
            if (!value(v) || !parseNumber(v, out) || out < 64 || out > 16384)
                return bad("vantrel: " + a + " needs a size in screen points from 64 to 16384");
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--practice") {
            o.practice = true;
        } else if (a == "--frames") {
            if (!value(v) || !parseNumber(v, o.frames) || o.frames < 0)
                return bad("vantrel: --frames needs a whole number of frames, 0 or more");
        } else if (a == "--fps") {
            if (!value(v) || !parseNumber(v, o.fps) || o.fps <= 0 || o.fps > 10000)
                return bad("vantrel: --fps needs a frame rate above 0 (at most 10000)");
            // Remembered apart from the value, because `--fps 60` equals the default and couldn't
            // otherwise be told from no --fps.
            fpsGiven = true;
        } else if (a == "--scene") {
            if (!value(o.scene) || o.scene.empty()) return bad("vantrel: --scene needs a scene name or build index");
        } else if (a == "--level") {
            if (!value(v) || !parseNumber(v, o.level) || o.level < 1)
                return bad("vantrel: --level needs a level number, 1 or more");
        } else if (a == "--bike") {
            if (!value(v) || !parseNumber(v, o.bike) || o.bike < 0 || o.bike > 6)
                return bad("vantrel: --bike needs a bike index from 0 to 6");
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return bad("vantrel: --data-dir needs a directory");
        } else if (a == "--content") {
            if (!value(o.contentDir) || o.contentDir.empty()) return bad("vantrel: --content needs a directory");
        } else if (a == "--seed") {
            // A seed such as -1 is refused by parseNumber, because the field is unsigned, so no
            // range test is needed.
            if (!value(v) || !parseNumber(v, o.seed)) return bad("vantrel: --seed needs a whole number, 0 or more");
            seedGiven = true;
        } else if (a == "--log") {
            if (!value(o.logFile) || o.logFile.empty()) return bad("vantrel: --log needs a file");
        } else if (a == "--report") {
            if (!value(o.reportFile) || o.reportFile.empty()) return bad("vantrel: --report needs a file");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) return bad("vantrel: --screenshot needs a file");
        } else if (a == "--record") {
            if (!value(o.record) || o.record.empty()) return bad("vantrel: --record needs a file");
        } else if (a == "--replay") {
            if (!value(o.replay) || o.replay.empty()) return bad("vantrel: --replay needs a file");
        } else if (a == "--watch") {
            if (!value(v) || !parseNumber(v, o.watch) || o.watch < 1)
                return bad("vantrel: --watch needs a level number, 1 or more");
        } else if (a == "--ads") {
            if (!value(o.ads) || o.ads.empty())
                return bad("vantrel: --ads needs settings such as fill=never (see --help)");
        } else if (a == "--script") {
            if (!value(o.script) || o.script.empty()) return bad("vantrel: --script needs a file");
        } else {
            return bad("vantrel: unknown option '" + a + "' (see --help)");
        }
    }
    if (!o.record.empty() && !o.replay.empty()) return bad("vantrel: --record and --replay cannot be used together");
    // A replay brings its own seed and frame times; another value would quietly be ignored.
    if (!o.replay.empty() && (seedGiven || fpsGiven))
        return bad(std::string("vantrel: --replay plays with the recorded ") + (seedGiven ? "seed" : "frame times") +
                   ", so " + (seedGiven ? "--seed" : "--fps") + " cannot be used with it");
    if (!o.script.empty() && !o.headless)
        return bad("vantrel: --script needs --headless (in the window the player gives the input)");
    // Bike 0 can be chosen but level 0 can't, hence `>= 0` for the one and `> 0` for the other.
    if (o.watch > 0 && (!o.replay.empty() || !o.record.empty() || o.level > 0 || o.bike >= 0))
        return bad("vantrel: --watch brings its level and bike; it goes with no --replay, --record, --level or --bike");
    if (o.practice && o.watch > 0) return bad("vantrel: --practice and --watch cannot be used together");
    // With --replay the level comes from the recording's header, so --level isn't needed.
    if (o.practice && o.level < 0 && o.replay.empty())
        return bad("vantrel: --practice needs --level N (the level to practise)");
    return {o, ""};
}

}  // namespace app
