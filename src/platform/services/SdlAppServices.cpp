#include "platform/services/SdlAppServices.h"

#include <SDL.h>

#include <cctype>
#include <fstream>

#if defined(__unix__)
#include <sys/utsname.h>
#endif

#include "platform/core/Log.h"

namespace vt {

std::string SdlAppServices::deviceModel() const {
    // The firmware's name for the machine where there is one.
    std::ifstream product("/sys/class/dmi/id/product_name");
    std::string name;
    if (product && std::getline(product, name)) {
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        if (!name.empty() && name != "System Product Name" && name != "To be filled by O.E.M.") return name;
    }
    return AppServices::deviceModel();
}

std::string SdlAppServices::operatingSystem() const {
    std::string name = SDL_GetPlatform();
#if defined(__unix__)
    utsname u{};
    if (uname(&u) == 0) name += std::string(" ") + u.release;
#endif
    return name;
}

bool SdlAppServices::launchUrl(const std::string& url) {
    // The address was checked (http, https or mailto, no blanks): SDL hands it to the desktop's
    // opener as one argument, no shell in between.
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    log().write(std::string("SERVICES: ") + SDL_GetError());
    return false;
}

bool SdlAppServices::copyToClipboard(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    log().write(std::string("SERVICES: clipboard: ") + SDL_GetError());
    return false;
}

void SdlAppServices::keepDisplayAwake() { SDL_DisableScreenSaver(); }

}  // namespace vt
