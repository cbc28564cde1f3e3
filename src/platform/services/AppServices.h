#pragma once
// The seam to the world outside the game: open an address, share a text, network reachability,
// device model and OS, screen sleep. Game code reaches it as engine().service<AppServices>().
//
// This base class is the headless version: every call is kept (opened(), shared(), refused()),
// logged with the SERVICES: tag and listed in the run report's "services" section; nothing leaves
// the process. The window version (SdlAppServices.h) also opens the browser or mail client, puts
// shared text on the clipboard and keeps the display awake.
//
// Only http, https and mailto addresses are opened. Addresses come from content and settings, so
// anything else (file:, custom schemes, blanks or control characters) is refused with one log
// line and nothing is run.
// Sharing puts the text on the clipboard and shows the notice "copied" for a moment.
// Reachability is a setting: reachable unless turned off (the --offline option).
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class AppServices {
public:
    virtual ~AppServices() = default;

    virtual void openUrl(const std::string& url);
    virtual void share(const std::string& text);
    // Carrier data or local network available.
    virtual bool isReachable() const { return reachable_; }
    void setReachable(bool on) { reachable_ = on; }
    // The machine's model ("Desktop" headless; the window version asks the firmware) and the
    // operating system's name and version ("Linux 6.1.0").
    virtual std::string deviceModel() const;
    virtual std::string operatingSystem() const;
    // The display never dims while the game runs.
    virtual void setScreenSleepNever();
    bool screenSleepNever() const { return screenSleepNever_; }

    const std::vector<std::string>& opened() const { return opened_; }
    const std::vector<std::string>& shared() const { return shared_; }
    const std::vector<std::string>& refused() const { return refused_; }
    // The report's "services" section.
    nlohmann::json report() const;

    // http://host..., https://host... or mailto:something, without blanks or control characters.
    static bool isOpenableUrl(std::string_view url);

    // How long the "copied" notice shows, in seconds of real time.
    static constexpr float kNoticeSeconds = 1.5f;

protected:
    // What the backend does beyond recording; false when it failed (logged by the caller).
    virtual bool launchUrl(const std::string& /*url*/) { return true; }
    virtual bool copyToClipboard(const std::string& /*text*/) { return true; }
    virtual void keepDisplayAwake() {}

    std::vector<std::string> opened_;
    std::vector<std::string> shared_;
    std::vector<std::string> refused_;
    bool reachable_ = true;
    bool screenSleepNever_ = false;
};

// Form-style URL escaping (application/x-www-form-urlencoded): letters, digits and "-_.*" stay,
// a blank becomes "+", every other byte of the UTF-8 text becomes %XX (upper-case hex).
std::string formUrlEscape(std::string_view text);

}  // namespace vt
