// The record of the GL driver's libraries that the next start loads early: it keeps what it is
// given, and only a system driver library named in it is ever loaded, whatever else the file says.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/render/gl/GlDriverRecord.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

TEST(DriverRecord, KeepsTheListAndReadsAMissingFileAsNone) {
    const fs::path dir = fs::temp_directory_path() / ("vantrel-driver-record-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string file = (dir / "sub" / "gl-driver.txt").string();
    EXPECT_TRUE(readDriverRecord(file).empty());
    const std::vector<std::string> libs = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/other_dri.so"};
    writeDriverRecord(file, libs);
    EXPECT_EQ(readDriverRecord(file), libs);
    // A long file is read only as far as a handful of lines.
    {
        std::ofstream out(file, std::ios::trunc);
        for (int i = 0; i < 1000; ++i) out << "/x" << i << "_dri.so\n";
    }
    EXPECT_LE(readDriverRecord(file).size(), 8u);
    fs::remove_all(dir);
}

TEST(DriverRecord, OnlyRootOwnedDriverLibrariesAreTrusted) {
    const fs::path dir = fs::temp_directory_path() / ("vantrel-driver-trust-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ::chmod(dir.c_str(), 0755);
    const fs::path own = dir / "mine_dri.so", open = dir / "open_dri.so",
                   inTmp = fs::temp_directory_path() / ("vt" + std::to_string(::getpid()) + "_dri.so");
    std::ofstream(own) << "x";
    std::ofstream(inTmp) << "x";
    ::chmod(inTmp.c_str(), 0644);
    std::ofstream(open) << "x";
    ::chmod(own.c_str(), 0644);
    ::chmod(open.c_str(), 0666);
    const bool root = ::geteuid() == 0;
    struct Case {
        std::string path;
        bool trusted;
    };
    const Case cases[] = {
        {"", false},
        {"relative_dri.so", false},
        {"/usr/lib/libGL.so.1", false},          // not a driver's name
        {dir.string() + "/../x_dri.so", false},  // no way out of a directory
        {dir.string() + "/missing_dri.so", false},
        {own.string(), root},     // the file and its folder belong to whoever runs the test
        {open.string(), false},   // anyone may write it
        {inTmp.string(), false},  // anyone may write into the temporary folder
        {dir.string() + "/bad name_dri.so", false},
    };
    for (const Case& c : cases) EXPECT_EQ(trustedDriverLibrary(c.path), c.trusted) << c.path;
    // The driver this machine's GL uses, when it is Mesa's software one.
    const std::string system = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
    if (fs::exists(system)) EXPECT_TRUE(trustedDriverLibrary(system));
    fs::remove_all(dir);
    fs::remove(inTmp);
}

}  // namespace
}  // namespace vt
