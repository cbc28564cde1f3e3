#include "platform/services/SdlAppServices.h"

#include <SDL.h>

#if defined(__unix__)
#include <sys/utsname.h>
#endif

#include "platform/core/Log.h"

namespace vt {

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
