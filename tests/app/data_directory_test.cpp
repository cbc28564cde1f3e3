// The per-user data directory without SDL: where SDL's pref path put it, made when missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "DataDirectory.h"

namespace fs = std::filesystem;

namespace {

// Checks app::userDataDirectory by handing it the two environment values as plain arguments, so
// the real environment plays no part. Both tests work under a Scratch folder, whose path stays
// empty when mkdtemp fails; that is why they assert on it before building other paths from it. One
// table holds values that must give a directory, the other values that must give an empty string
// and an error text.
struct Scratch {
    fs::path path;
    Scratch() {
        std::string t = (fs::temp_directory_path() / "vantrel-datadir-XXXXXX").string();
        if (mkdtemp(t.data())) path = t;
    }
    // The error_code overload keeps a failed clean-up from throwing out of the destructor, which
    // would end the whole test program.
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

TEST(DataDirectory, FromTheEnvironmentAsThePrefPathHadIt) {
    Scratch s;
    ASSERT_FALSE(s.path.empty());
    const std::string root = s.path.string();
    struct Case {
        const char* what;
        std::string xdg;  // "-" = unset
        std::string home;
        std::string expected;
    };
    // A "-" is turned into nullptr in the loop, which keeps unset apart from the empty string. The
    // test makes none of these folders beforehand, so the call has to create the whole chain below
    // root.
    const Case cases[] = {
        {"XDG_DATA_HOME", root + "/xdg", root + "/home", root + "/xdg/Vantrel/Vantrel/"},
        {"XDG_DATA_HOME with a trailing slash", root + "/xdg2/", "-", root + "/xdg2/Vantrel/Vantrel/"},
        {"HOME when XDG_DATA_HOME is unset", "-", root + "/home", root + "/home/.local/share/Vantrel/Vantrel/"},
        {"HOME with a trailing slash", "-", root + "/home2/", root + "/home2/.local/share/Vantrel/Vantrel/"},
        {"an empty XDG_DATA_HOME counts as unset", "", root + "/home3", root + "/home3/.local/share/Vantrel/Vantrel/"},
        {"a relative XDG_DATA_HOME counts as unset", "relative/dir", root + "/home4",
         root + "/home4/.local/share/Vantrel/Vantrel/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        std::string dir = app::userDataDirectory(c.xdg == "-" ? nullptr : c.xdg.c_str(),
                                                 c.home == "-" ? nullptr : c.home.c_str(), error);
        EXPECT_EQ(dir, c.expected) << error;
        EXPECT_TRUE(fs::is_directory(dir)) << dir;
        struct stat st {};
        ASSERT_EQ(::stat(dir.c_str(), &st), 0);
        // The mask drops the file type bits that st_mode also carries; what is left must be access
        // for the owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // A second time finds what is there.
        EXPECT_EQ(app::userDataDirectory(c.xdg == "-" ? nullptr : c.xdg.c_str(),
                                         c.home == "-" ? nullptr : c.home.c_str(), error),
                  c.expected);
    }
    EXPECT_FALSE(fs::exists("relative")) << "nothing made relative to the working directory";
}

TEST(DataDirectory, NoneIsAnErrorNotAGuess) {
    Scratch s;
    ASSERT_FALSE(s.path.empty());
    std::ofstream(s.path / "file") << "x";
    struct Case {
        const char* what;
        const char* xdg;
        const char* home;
        std::string says;
    };
    // The table keeps a bare pointer into this string, so it has to outlive the loop.
    const std::string blocked = (s.path / "file").string();
    const Case cases[] = {
        {"neither set", nullptr, nullptr, "neither XDG_DATA_HOME nor HOME is set"},
        {"both empty", "", "", "neither XDG_DATA_HOME nor HOME is set"},
        {"a file in the way", blocked.c_str(), nullptr, "cannot make '" + blocked + "/Vantrel'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(app::userDataDirectory(c.xdg, c.home, error), "");
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
