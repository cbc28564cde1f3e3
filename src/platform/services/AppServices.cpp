#include "platform/services/AppServices.h"

#include "platform/core/Log.h"

namespace vt {

void AppServices::openUrl(const std::string& url) {
    opened_.push_back(url);
    log().write("SERVICES: open " + url);
}

void AppServices::share(const std::string& text) {
    shared_.push_back(text);
    log().write("SERVICES: share " + text);
}

}  // namespace vt
