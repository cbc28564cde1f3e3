/*
 * Handles the game's requests to the system in a fixed pattern: record the request, log it, then
 * let a virtual hook do the real work. The hooks here do nothing and report success, so a subclass
 * adds effects without repeating the checks or the bookkeeping. The recorded lists only grow, and
 * report() puts them into JSON together with the device details.
 */
#include "platform/services/AppServices.h"

#include <cctype>

#if defined(__unix__)
#include <sys/utsname.h>
#endif

#include "platform/core/Log.h"
#include "platform/loop/Engine.h"
#include "platform/ui/UiSystem.h"

namespace vt {
namespace {

// For log lines: one line whatever the text holds.
std::string printable(std::string_view s, std::size_t max = 200) {
    // max counts bytes of the input, so the result can be longer: a newline becomes two
    // characters, and "..." marks a cut.
    std::string out;
    for (char c : s.substr(0, max)) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (u < 0x20 || u == 0x7f)
            out += '?';
        else
            out += c;
    }
    if (s.size() > max) out += "...";
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower needs a value in unsigned char range; a plain char from UTF-8 text may be negative.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool AppServices::isOpenableUrl(std::string_view url) {
    if (url.empty() || url.size() > 8192) return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string scheme = lower(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https")
        return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/' && rest[2] != '?' && rest[2] != '#';
    if (scheme == "mailto") return !rest.empty();
    return false;
}

void AppServices::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        refused_.push_back(url);
        log().write("SERVICES: refused to open '" + printable(url) + "' (only http, https and mailto addresses)");
        return;
    }
    // Recorded before the launch, so an address stays in opened() even if the hook then fails.
    opened_.push_back(url);
    log().write("SERVICES: open " + printable(url, 2000));
    if (!launchUrl(url)) log().write("SERVICES: could not hand " + printable(url) + " to the system");
}

void AppServices::share(const std::string& text) {
    shared_.push_back(text);
    const bool copied = copyToClipboard(text);
    log().write(copied ? "SERVICES: share (copied to the clipboard) " + printable(text, 2000)
                       : "SERVICES: share failed, the clipboard refused " + printable(text));
    // The notice says "copied", so it must not appear after a failed copy. The text is in shared()
    // either way, and without a running engine or UI the notice is left out.
    if (!copied) return;
    if (Engine* e = Engine::current())
        if (UiSystem* ui = e->service<UiSystem>()) ui->showNotice("copied", kNoticeSeconds);
}

void AppServices::setScreenSleepNever() {
    // Only the first call is logged, but each call asks the hook again.
    if (!screenSleepNever_) log().write("SERVICES: the display stays on");
    screenSleepNever_ = true;
    keepDisplayAwake();
}

// Headless runs name no machine: their reports and mails read the same everywhere.
std::string AppServices::deviceModel() const { return "Desktop"; }

std::string AppServices::operatingSystem() const {
#if defined(__unix__)
    utsname u{};
    if (uname(&u) == 0) return std::string(u.sysname) + " " + u.release;
#endif
    return "Unknown";
}

nlohmann::json AppServices::report() const {
    // isReachable, deviceModel and operatingSystem are virtual, so a subclass's answers appear
    // here.
    return nlohmann::json{{"opened", opened_},
                          {"shared", shared_},
                          {"refused", refused_},
                          {"reachable", isReachable()},
                          {"screen_sleep_never", screenSleepNever_},
                          {"device_model", deviceModel()},
                          {"os", operatingSystem()}};
}

std::string formUrlEscape(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // A byte becomes at most three characters, so this is enough room for any text.
    out.reserve(text.size() * 3);
    for (char c : text) {
        // The unsigned value keeps the shift below within the hex table: 0xC3 gives 12 and 3, so
        // "é" becomes "%C3%A9". A literal plus becomes "%2B", which keeps it apart from the '+'
        // that stands for a blank.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || c == '-' || c == '_' ||
            c == '.' || c == '*') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

}  // namespace vt
