#pragma once
// The seam to the world outside the game: open an address, share a text, network reachability,
// device model and OS, screen sleep, quit. Game code reaches it as engine().service<AppServices>().
//
// CONTRACT SKELETON: this recording implementation serves headless runs and tests (every call is
// kept in opened()/shared() and logged with the SERVICES: tag); the window backend's SDL version
// (URL opener, clipboard) comes with the front end.
#include <string>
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
    virtual std::string deviceModel() const { return "Desktop"; }
    virtual std::string operatingSystem() const { return "Linux"; }
    // The display never dims while a level runs.
    virtual void setScreenSleepNever() { screenSleepNever_ = true; }
    bool screenSleepNever() const { return screenSleepNever_; }

    const std::vector<std::string>& opened() const { return opened_; }
    const std::vector<std::string>& shared() const { return shared_; }

protected:
    std::vector<std::string> opened_;
    std::vector<std::string> shared_;
    bool reachable_ = true;
    bool screenSleepNever_ = false;
};

}  // namespace vt
