// Two stores on one data directory at the same time (two game processes, or a test's two
// stores): every save uses a temporary file of its own, so no save fails or publishes another's
// half-written file, and settings.json is always a whole file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/store/DurableFile.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreTestSupport.h"

namespace vt {
namespace {

// Saves `rounds` times with a value of its own and checks every file it can see; 0 when all held.
int saveAndWatch(const std::string& dir, int who, int rounds) {
    Log log;
    auto store = SettingsStore::open(dir, log);
    if (!store) return 10;
    for (int i = 0; i < rounds; ++i) {
        store->setInt("who", who);
        store->setInt("round", i);
        store->setString("pad", std::string(2000, static_cast<char>('a' + who)));  // a file of some size
        if (!store->save()) {
            for (const auto& line : log.lines()) std::fprintf(stderr, "%s\n", line.c_str());
            return 11;
        }
        std::string text, error;
        if (durable::readFile(store->path(), text, &error) != durable::Read::Ok) return 12;
        auto j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.contains("round") || j["pad"].get<std::string>().size() != 2000) return 13;
    }
    return 0;
}

TEST(SettingsStoreInstances, ConcurrentSavesNeverFailOrExposeAPartialFile) {
    test::TempDir dir;
    ASSERT_TRUE(dir.ok());
    pid_t kids[2];
    for (int who = 0; who < 2; ++who) {
        kids[who] = ::fork();
        ASSERT_GE(kids[who], 0);
        if (kids[who] == 0) ::_exit(saveAndWatch(dir.path(), who, 300));
    }
    for (pid_t k : kids) {
        int status = 0;
        ASSERT_EQ(::waitpid(k, &status, 0), k);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "10 open, 11 save failed, 12 unreadable, 13 partial file";
    }
    // Nothing left behind but the files themselves.
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(SettingsStoreInstances, TheDataDirectoryLockAdmitsOneHolder) {
    test::TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string error;
    auto first = durable::DirectoryLock::acquire(dir.path(), &error);
    ASSERT_TRUE(first) << error;
    // Another process is refused with a clear line while the first holds it...
    pid_t kid = ::fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
        std::string e;
        auto second = durable::DirectoryLock::acquire(dir.path(), &e);
        ::_exit(!second && e.find("in use by another running game") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kid, &status, 0), kid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // ...and admitted once it is gone (also after a kill: the system drops the lock).
    first.reset();
    EXPECT_TRUE(durable::DirectoryLock::acquire(dir.path(), &error)) << error;
}

// Taking the lock is the data directory's one check: a directory that is missing, not a
// directory or not writable is refused with the line the game prints, and a store opened under a
// held lock loads what a plain open loads.
TEST(SettingsStoreInstances, TheLockChecksTheDataDirectoryAndTheStoreOpensUnderIt) {
    test::TempDir dir;
    ASSERT_TRUE(dir.ok());
    test::writeText(dir.file("plain-file"), "x");
    struct Case {
        std::string path;
        const char* error;
    };
    const Case cases[] = {
        {dir.file("missing"), "does not exist"},
        {dir.file("plain-file"), "is not a directory"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(durable::DirectoryLock::acquire(c.path, &error)) << c.path;
        EXPECT_EQ(error, "data directory '" + c.path + "' " + c.error);
    }
    if (::geteuid() != 0) {  // root writes anywhere
        ASSERT_EQ(::mkdir(dir.file("read-only").c_str(), 0555), 0);
        std::string error;
        EXPECT_FALSE(durable::DirectoryLock::acquire(dir.file("read-only"), &error));
        EXPECT_NE(error.find("cannot write in data directory"), std::string::npos) << error;
    }

    {
        Log log;
        auto store = SettingsStore::open(dir.path(), log);
        ASSERT_TRUE(store);
        store->setInt("levels", 12);
        ASSERT_TRUE(store->save());
    }
    std::string error;
    auto lock = durable::DirectoryLock::acquire(dir.path(), &error);
    ASSERT_TRUE(lock) << error;
    EXPECT_EQ(lock->directory(), dir.path());
    Log log;
    auto store = SettingsStore::open(*lock, log, &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->getInt("levels"), 12);
    EXPECT_EQ(store->dataDir(), dir.path());
}

}  // namespace
}  // namespace vt
