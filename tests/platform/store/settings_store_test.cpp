// The settings store's reads, writes and saves, across processes, and its error paths.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/store/SettingsStore.h"
#include "platform/store/StoreTestSupport.h"

namespace vt {
namespace {

using test::readText;
using test::storeLines;
using test::TempDir;

// gtest builds a new fixture object for each test, so each starts with its own directory and log.
// Calling openStore() a second time within a test stands for a later run of the game over the same
// directory.
class SettingsStoreTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no store is opened on a
    // directory that could not be made.
    void SetUp() override { ASSERT_TRUE(dir.ok()); }

    // Throws instead of asserting because gtest's fatal assertions need a function that returns
    // void; the exception fails the test and carries the store's own error text.
    SettingsStore openStore() {
        std::string error;
        auto store = SettingsStore::open(dir.path(), log, &error);
        if (!store) throw std::runtime_error("cannot open the store: " + error);
        return std::move(*store);
    }

    TempDir dir;
    // The store keeps writing to this log after it is opened, on reads and saves too, so the log
    // has to outlive it. As a fixture member it does: the stores are locals of the test bodies.
    Log log;
};

TEST_F(SettingsStoreTest, EmptyStoreReadsAbsentValuesAndTouchesNoFile) {
    SettingsStore store = openStore();
    EXPECT_EQ(store.getInt("levels"), 0);
    EXPECT_EQ(store.getString("control"), "");
    EXPECT_FALSE(store.hasKey("levels"));
    EXPECT_FALSE(store.dirty());
    // Saving with nothing pending is a success, not an error, and must not create a file. The
    // empty directory backs up the write counter and also rules out anything open() might have
    // left behind.
    EXPECT_TRUE(store.save());
    EXPECT_EQ(store.fileWrites(), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_TRUE(storeLines(log).empty());
}

TEST_F(SettingsStoreTest, WritesAreVisibleAtOnceAndKeysAreCaseSensitive) {
    SettingsStore store = openStore();
    store.setInt("coins", 25000);
    store.setString("control", "true");
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.getInt("coins"), 25000);
    EXPECT_EQ(store.getString("control"), "true");
    EXPECT_TRUE(store.hasKey("coins"));
    EXPECT_FALSE(store.hasKey("Coins"));
    EXPECT_EQ(store.getInt("Coins"), 0);
    // A third key beside "coins" and "control". The lookups of "Coins" just above must not have
    // created it, and writing it must not touch "coins".
    store.setInt("Coins", 7);
    EXPECT_EQ(store.getInt("coins"), 25000);
    EXPECT_EQ(store.size(), 3u);
}

TEST_F(SettingsStoreTest, RoundTripAcrossProcesses) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // A failed gtest assertion in the child would not reach the parent, so the child answers by
    // exit code: 2 when the store does not open, 3 when the flush fails. It leaves by _exit so
    // that it neither runs destructors nor returns into gtest, which would carry on with the tests
    // in two processes.
    if (child == 0) {
        Log childLog;
        auto store = SettingsStore::open(dir.path(), childLog);
        if (!store) ::_exit(2);
        store->setInt("levels", 46);
        // Both ends of the int range, to show that the file format neither clips nor rounds them.
        store->setInt("max", INT_MAX);
        store->setInt("min", INT_MIN);
        // Differs from "levels" only in case; both must survive in the file as separate keys.
        store->setInt("Levels", -1);
        store->setString("control", "false");
        // Quotes, a newline, a backslash, a tab and a non-ASCII letter need correct escaping and
        // encoding to come back unchanged.
        store->setString("quoted", "a \"b\"\n\\c\tä");
        store->setString("", "empty key");
        // An empty text reads the same as an absent key, so the parent also asks hasKey() to tell
        // the two apart.
        store->setString("blank", "");
        ::_exit(store->flush() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only after a normal exit, so this check comes first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    SettingsStore store = openStore();
    EXPECT_EQ(store.size(), 8u);
    EXPECT_EQ(store.getInt("levels"), 46);
    EXPECT_EQ(store.getInt("max"), INT_MAX);
    EXPECT_EQ(store.getInt("min"), INT_MIN);
    EXPECT_EQ(store.getInt("Levels"), -1);
    EXPECT_EQ(store.getString("control"), "false");
    EXPECT_EQ(store.getString("quoted"), "a \"b\"\n\\c\tä");
    EXPECT_EQ(store.getString(""), "empty key");
    EXPECT_TRUE(store.hasKey("blank"));
    EXPECT_EQ(store.getString("blank"), "");
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(storeLines(log).empty());
}

TEST_F(SettingsStoreTest, SaveWritesOnlyWhenSomethingChanged) {
    SettingsStore store = openStore();
    store.setInt("coins", 100);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(store.fileWrites(), 1u);
    EXPECT_FALSE(store.dirty());

    // A save that puts a new file in place of the old one would change the inode number, so
    // comparing it checks the write counter against the file system.
    struct stat before {};
    ASSERT_EQ(::stat(store.path().c_str(), &before), 0);
    // Setting an equal value must not make the store dirty; otherwise these 100 rounds would take
    // the counter from 1 to 101.
    for (int frame = 0; frame < 100; ++frame) {
        store.setInt("coins", 100);  // the menu rewrites values it already holds
        ASSERT_TRUE(store.save());
    }
    EXPECT_EQ(store.fileWrites(), 1u);
    struct stat after {};
    ASSERT_EQ(::stat(store.path().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // A backup holds the save before the last one, and so far there has been a single write.
    EXPECT_FALSE(std::filesystem::exists(store.backupPath()));

    store.setInt("coins", 101);
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.save());
    EXPECT_EQ(store.fileWrites(), 2u);
}

// Two saves with different contents: the main file must hold the second one, and the backup the
// first as it was, with coins at 1 and no "control" key.
TEST_F(SettingsStoreTest, SaveKeepsThePreviousSaveAsBackup) {
    SettingsStore store = openStore();
    store.setInt("coins", 1);
    ASSERT_TRUE(store.save());
    store.setInt("coins", 2);
    store.setString("control", "true");
    ASSERT_TRUE(store.save());

    auto main = nlohmann::json::parse(readText(store.path()));
    auto backup = nlohmann::json::parse(readText(store.backupPath()));
    EXPECT_EQ(main, nlohmann::json({{"coins", 2}, {"control", "true"}}));
    EXPECT_EQ(backup, nlohmann::json({{"coins", 1}}));
    // Only the two files: no temp file left behind.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2u);
}

// After the two saves the main file holds 4 and the backup 3. Removing the main file therefore
// costs the latest save, and 3 is the right answer.
TEST_F(SettingsStoreTest, MissingMainFileLoadsTheBackupAndRestoresIt) {
    {
        // This store lives in an inner scope so that it is gone before the file is removed and the
        // directory opened again, as after a restart.
        SettingsStore store = openStore();
        store.setInt("levels", 3);
        ASSERT_TRUE(store.save());
        store.setInt("levels", 4);
        ASSERT_TRUE(store.save());
    }
    std::filesystem::remove(dir.file(SettingsStore::kFileName));
    SettingsStore store = openStore();
    EXPECT_EQ(store.getInt("levels"), 3);
    ASSERT_EQ(storeLines(log).size(), 1u);
    EXPECT_NE(storeLines(log)[0].find("missing, using the backup"), std::string::npos);
    // The store is dirty though nothing was set: values that came from the backup still have to be
    // written to the main file, and a clean store would skip that save.
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.save());
    EXPECT_EQ(nlohmann::json::parse(readText(store.path())), nlohmann::json({{"levels", 3}}));
}

TEST_F(SettingsStoreTest, ReadingWithTheOtherTypeLogsOnceAndReturnsTheAbsentValue) {
    SettingsStore store = openStore();
    store.setString("coins", "lots");
    store.setInt("control", 1);
    // Each key is read three times with the wrong type, as a game loop would do it, yet the log
    // may grow by one line per key.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(store.getInt("coins"), 0);
        EXPECT_EQ(store.getString("control"), "");
    }
    EXPECT_EQ(log.count("STORE: key 'coins' holds text, read as integer"), 1u);
    EXPECT_EQ(log.count("STORE: key 'control' holds an integer, read as text"), 1u);
    EXPECT_EQ(storeLines(log).size(), 2u);
    // The held values are untouched by the bad reads.
    EXPECT_EQ(store.getString("coins"), "lots");
    // A bad read returns 0 or empty text but converts nothing, so reading with the right type
    // still works.
    EXPECT_EQ(store.getInt("control"), 1);
}

TEST_F(SettingsStoreTest, WritingWithTheOtherTypeReplacesTheValueWithALogLine) {
    SettingsStore store = openStore();
    store.setString("lives", "3");
    // Saving first leaves the store clean, so the dirty flag below can come only from the change
    // of type.
    ASSERT_TRUE(store.save());
    store.setInt("lives", 3);
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.getInt("lives"), 3);
    EXPECT_EQ(log.count("STORE: key 'lives' holds text, overwritten with an integer"), 1u);
}

struct OpenErrorCase {
    const char* name;
    // A function and not a plain string, because the cases are built before any test directory
    // exists. It gets the directory at run time, may prepare files in it, and returns the path to
    // open.
    std::string (*dataDir)(const TempDir&);
    const char* expected;  // part of the error text
};

class SettingsStoreOpenError : public ::testing::TestWithParam<OpenErrorCase> {};

TEST_P(SettingsStoreOpenError, IsAClearErrorForTheCaller) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    // Written for each case, though only FileInsteadOfDirectory opens it.
    test::writeText(dir.file("plain-file"), "x");
    const std::string dataDir = GetParam().dataDir(dir);
    Log log;
    std::string error;
    auto store = SettingsStore::open(dataDir, log, &error);
    EXPECT_FALSE(store);
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    // Cases that fail on a file inside the directory pass this too, since the file's path contains
    // the directory's.
    EXPECT_NE(error.find(dataDir), std::string::npos) << error;
    ASSERT_EQ(storeLines(log).size(), 1u);
    // The caller and the log get the same text, and the log gets it once.
    EXPECT_EQ(storeLines(log)[0], "STORE: " + error);
}

// The last argument turns a case's name into the test's name, so the names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsStoreOpenError,
    ::testing::Values(OpenErrorCase{"MissingDirectory", [](const TempDir& d) { return d.file("nowhere"); },
                                    "does not exist"},
                      OpenErrorCase{"FileInsteadOfDirectory", [](const TempDir& d) { return d.file("plain-file"); },
                                    "is not a directory"},
                      // Refuses new files even to root, unlike permission bits.
                      OpenErrorCase{"UnwritableDirectory", [](const TempDir&) { return std::string("/proc"); },
                                    "cannot write in data directory"},
                      OpenErrorCase{"SettingsFileIsADirectory",
                                    [](const TempDir& d) {
                                        // The data directory itself is fine here; the failure
                                        // comes from what sits under the settings file's name.
                                        std::filesystem::create_directory(d.file(SettingsStore::kFileName));
                                        return d.path();
                                    },
                                    "cannot read"},
                      // A FIFO would block the read for ever.
                      OpenErrorCase{"SettingsFileIsAFifo",
                                    [](const TempDir& d) {
                                        ::mkfifo(d.file(SettingsStore::kFileName).c_str(), 0600);
                                        return d.path();
                                    },
                                    "is not a regular file"},
                      // Both files named, not only the backup.
                      OpenErrorCase{"BothFilesUnreadable",
                                    [](const TempDir& d) {
                                        std::filesystem::create_directory(d.file(SettingsStore::kFileName));
                                        std::filesystem::create_directory(
                                            d.file(std::string(SettingsStore::kFileName) + ".bak"));
                                        // The expected text runs from the end of the main file's
                                        // error into the backup's, so it matches only when both
                                        // appear, in that order.
                                        return d.path();
                                    },
                                    "settings.json': is a directory, not a file; the backup: cannot read '"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStoreOpen, ADamagedFileWithAnUnreadableBackupNamesBoth) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    // Cut off before the value: the file can be read but not parsed, unlike the case above where
    // it cannot be read at all.
    test::writeText(dir.file(SettingsStore::kFileName), "{\"coins\": ");
    // With a directory in the backup's place there is nothing to fall back on, so open() must fail
    // instead of starting with empty settings.
    std::filesystem::create_directory(dir.file(std::string(SettingsStore::kFileName) + ".bak"));
    Log log;
    std::string error;
    EXPECT_FALSE(SettingsStore::open(dir.path(), log, &error));
    EXPECT_NE(error.find("settings.json is damaged (not valid JSON)"), std::string::npos) << error;
    EXPECT_NE(error.find("the backup: cannot read '" + dir.file("settings.json.bak") + "'"), std::string::npos)
        << error;
}

TEST_F(SettingsStoreTest, FailedSaveKeepsTheWritesPendingAndRetries) {
    SettingsStore store = openStore();
    store.setInt("coins", 500);
    ASSERT_TRUE(store.save());
    // This value stays pending through the failures below; 500 was saved before.
    store.setInt("coins", 1000);

    std::filesystem::remove_all(dir.path());  // the data directory vanished under the game
    EXPECT_FALSE(store.save());
    // A second failure in a row must not add a log line, or a game that saves often would flood
    // the log.
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(store.dirty());
    auto lines = storeLines(log);
    ASSERT_EQ(lines.size(), 1u) << "one line for a run of failures";
    EXPECT_NE(lines[0].find("cannot save settings"), std::string::npos) << lines[0];

    // The same store recovers once its path exists again, with no reopening, and the first good
    // save after a failure logs one line of its own.
    std::filesystem::create_directory(dir.path());
    EXPECT_TRUE(store.save());
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(log.count("STORE: settings saved again"), 1u);
    // Opened afresh, so 1000 comes from the disk and not from the first store's memory.
    EXPECT_EQ(SettingsStore::open(dir.path(), log)->getInt("coins"), 1000);
}

}  // namespace
}  // namespace vt
