/*
 * Picks a base folder from two environment values, appends the fixed game path and creates the
 * folders that don't exist yet.
 */
#include "DataDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace app {

std::string userDataDirectory(const char* xdgDataHome, const char* home, std::string& error) {
    std::string base;
    if (xdgDataHome && xdgDataHome[0] == '/') {
        base = xdgDataHome;
    } else if (home && home[0] != '\0') {
        base = home;
        if (base.back() != '/') base += '/';
        base += ".local/share";
    } else {
        error = "neither XDG_DATA_HOME nor HOME is set";
        return "";
    }
    if (base.back() != '/') base += '/';
    // The trailing slash matters: the loop makes a folder only where a slash follows its name, so
    // without it the last folder would be left out.
    std::string dir = base + "Vantrel/Vantrel/";
    // Every folder on the way, as mkdir -p would.
    for (std::size_t i = 1; i < dir.size(); ++i) {
        if (dir[i] != '/') continue;
        std::string part = dir.substr(0, i);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot make '" + part + "': " + std::strerror(errno);
            return "";
        }
    }
    return dir;
}

}  // namespace app
