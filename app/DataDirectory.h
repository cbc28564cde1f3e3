#pragma once
// The per-user data directory, where SDL's pref path has always put it (so players' settings and
// best rides stay where they are): $XDG_DATA_HOME/Vantrel/Vantrel/, else
// $HOME/.local/share/Vantrel/Vantrel/, made (0700) when missing, with a trailing slash. An empty
// or relative XDG_DATA_HOME counts as unset, as the XDG base directory rules say.
#include <string>

namespace app {

// From the given environment values (null = unset); empty with `error` set when there is none or
// it cannot be made.
std::string userDataDirectory(const char* xdgDataHome, const char* home, std::string& error);

}  // namespace app
