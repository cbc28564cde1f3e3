#pragma once
// The window version of the application services: addresses go to the system's browser or mail
// client (SDL_OpenURL), shared text to the clipboard, and the screen saver is held off. Needs
// SDL's video subsystem (the window renderer starts it). The platform name comes from SDL, the
// model from the firmware ("Desktop" when it names none).
#include "platform/services/AppServices.h"

namespace vt {

class SdlAppServices : public AppServices {
public:
    std::string deviceModel() const override;
    std::string operatingSystem() const override;

protected:
    bool launchUrl(const std::string& url) override;
    bool copyToClipboard(const std::string& text) override;
    void keepDisplayAwake() override;
};

}  // namespace vt
