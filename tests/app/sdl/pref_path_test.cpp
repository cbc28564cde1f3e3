// The data directory is found without SDL now; players' settings must stay where SDL put them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "DataDirectory.h"

namespace fs = std::filesystem;

namespace {

// Asks SDL afresh on each call, so the answer follows XDG_DATA_HOME and HOME as the environment
// holds them then; a failure gives an empty string.
std::string sdlPrefPath() {
    char* p = SDL_GetPrefPath("Vantrel", "Vantrel");
    std::string s = p ? p : "";
    SDL_free(p);
    return s;
}

TEST(DataDirectory, TheSameFolderAsSdlsPrefPath) {
    // mkdtemp fills in the X's in place, so t names the new directory afterwards.
    std::string t = (fs::temp_directory_path() / "vantrel-pref-XXXXXX").string();
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    struct Case {
        const char* what;
        std::string xdg;  // "-" = unset
        std::string home;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", t + "/xdg", t + "/home"},
        {"XDG_DATA_HOME with a trailing slash", t + "/xdg2/", t + "/home"},
        {"HOME", "-", t + "/home"},
        {"HOME with a trailing slash", "-", t + "/home/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.xdg == "-")
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME", c.xdg.c_str(), 1);
        ::setenv("HOME", c.home.c_str(), 1);
        std::string error;
        // Takes as arguments what SDL reads from the environment, so both need the same pair: "-"
        // becomes null here to match the unset variable.
        std::string ours = app::userDataDirectory(c.xdg == "-" ? nullptr : c.xdg.c_str(), c.home.c_str(), error);
        EXPECT_EQ(ours, sdlPrefPath()) << error;
    }
    // SDL_GetPrefPath creates the folder it returns, so each case leaves directories under t.
    fs::remove_all(t);
}

}  // namespace
