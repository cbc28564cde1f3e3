// Damaged settings files: moved aside with one log line, the backup used, nothing lost that a save
// completed, and the next saves leave good files again.
#include <climits>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/store/SettingsStore.h"
#include "platform/store/StoreTestSupport.h"

namespace vt {
namespace {

using test::readText;
using test::storeLines;
using test::TempDir;
using test::writeText;

// Puts damaged contents in place of a good settings file and checks what the store loads, logs and
// keeps. Each entry of the table makes its damage from the good text and names the reason the log
// has to give; the parameterised tests run every entry, once with a good backup and once with the
// backup damaged too. The fixture gives the main file and the backup different values, so a loaded
// value tells which file it came from. The plain tests after them cover a missing backup, repeated
// damage, the limits of the number range and leftover temporary files.
struct DamageCase {
    const char* name;
    // The damaged contents, made from the good file that was there.
    std::function<std::string(const std::string& good)> damage;
    const char* reason;  // part of the log line
};

// Ignores the good contents and returns fixed bytes. The string is captured by value because the
// table keeps the function long after this call has returned.
std::function<std::string(const std::string&)> text(std::string s) {
    return [s](const std::string&) { return s; };
}
// Keeps the leading part of the good file, rounded down to whole bytes: 0.5 of 41 bytes leaves 20.
// The fraction is meant to lie between 0 and 1.
std::function<std::string(const std::string&)> cutTo(double fraction) {
    return [fraction](const std::string& good) {
        return good.substr(0,
                           static_cast<std::size_t>(static_cast<double>(good.size()) * fraction));
    };
}

// Garbage starts with a zero byte, so its length of 11 is given explicitly; without it the string
// would end up empty. 2147483648 and -2147483649 lie one step outside the 32-bit range, and
// 18446744073709551615, the largest unsigned 64-bit number, would become -1 if it were simply
// narrowed. A still larger whole number is parsed as floating point, so its reason is the one for
// a fraction. Valid JSON that is not an object has a reason of its own.
const DamageCase kDamage[] = {
    {"Empty", text(""), "empty file"},
    {"TruncatedToOneByte", [](const std::string& g) { return g.substr(0, 1); }, "not valid JSON"},
    {"TruncatedHalf", cutTo(0.5), "not valid JSON"},
    {"TruncatedLastByteMissing", [](const std::string& g) { return g.substr(0, g.rfind('}')); },
     "not valid JSON"},
    {"Garbage", text(std::string("\0\xff\xfe garbage", 11)), "not valid JSON"},
    {"TrailingGarbage", text("{\"coins\": 2} x"), "not valid JSON"},
    {"BadUtf8InText", text("{\"control\": \"\xff\"}"), "not valid JSON"},
    {"List", text("[1, 2]"), "not a JSON object"},
    {"Number", text("42"), "not a JSON object"},
    {"Text", text("\"coins\""), "not a JSON object"},
    {"Null", text("null"), "not a JSON object"},
    {"FractionValue", text("{\"coins\": 1.5}"), "key 'coins' holds a number that is not"},
    {"BoolValue", text("{\"levels\": 3, \"music\": true}"), "key 'music' holds a boolean"},
    {"NullValue", text("{\"coins\": null}"), "key 'coins' holds null"},
    {"ListValue", text("{\"coins\": [1]}"), "key 'coins' holds a list"},
    {"ObjectValue", text("{\"coins\": {\"a\": 1}}"), "key 'coins' holds an object"},
    {"AboveInt32", text("{\"coins\": 2147483648}"), "outside the 32-bit range"},
    {"BelowInt32", text("{\"coins\": -2147483649}"), "outside the 32-bit range"},
    {"MaxUint64", text("{\"coins\": 18446744073709551615}"), "outside the 32-bit range"},
    {"BeyondUint64", text("{\"coins\": 99999999999999999999999}"), "holds a number that is not"},
};

class SettingsStoreDamage : public ::testing::TestWithParam<DamageCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        // A separate log keeps the lines of the set-up out of the logs whose lines the tests
        // count.
        Log quiet;
        auto store = SettingsStore::open(dir.path(), quiet);
        ASSERT_TRUE(store);
        // Two completed saves: the backup holds the first, settings.json the second.
        store->setInt("coins", 1);
        store->setString("control", "true");
        ASSERT_TRUE(store->save());
        // The second save makes the file with coins 1 the backup and writes 2 to the main file. In
        // the tests 1 therefore means that the backup was read.
        store->setInt("coins", 2);
        ASSERT_TRUE(store->save());
        good = readText(mainPath());
    }
    std::string mainPath() const { return dir.file(SettingsStore::kFileName); }
    std::string backupPath() const { return mainPath() + ".bak"; }

    TempDir dir;
    std::string good;
};

TEST_P(SettingsStoreDamage, FallsBackToTheBackupAndKeepsTheDamagedFileAside) {
    const std::string damaged = GetParam().damage(good);
    writeText(mainPath(), damaged);

    Log log;
    auto store = SettingsStore::open(dir.path(), log);
    ASSERT_TRUE(store);
    // The backup is one save behind, so the 2 from the latest save is lost and 1 comes back.
    EXPECT_EQ(store->getInt("coins"), 1);
    EXPECT_EQ(store->getString("control"), "true");

    auto lines = storeLines(log);
    // The damage, the new name of the file and the use of the backup all have to fit in a single
    // line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(GetParam().reason), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("moved to settings.json.damaged-1; using the backup"),
              std::string::npos)
        << lines[0];
    // The file set aside must hold the damaged bytes unchanged, including zero bytes and an empty
    // file.
    EXPECT_EQ(readText(mainPath() + ".damaged-1"), damaged);

    // The game goes on saving; the backup is never replaced by the damaged file.
    ASSERT_TRUE(store->save());
    EXPECT_EQ(nlohmann::json::parse(readText(backupPath()))["coins"], 1);
    store->setInt("coins", 3);
    ASSERT_TRUE(store->save());
    // Still 1, because the backup trails the main file by one save: the 3 is so far only in
    // settings.json.
    EXPECT_EQ(nlohmann::json::parse(readText(backupPath()))["coins"], 1);

    // A new log, so that the check for silence is not upset by the line from the first open.
    Log again;
    auto reopened = SettingsStore::open(dir.path(), again);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->getInt("coins"), 3);
    EXPECT_TRUE(storeLines(again).empty());
}

// With neither file usable the store still opens, empty, instead of returning null, and saving
// works again afterwards.
TEST_P(SettingsStoreDamage, BothFilesDamagedStartsEmpty) {
    const std::string damaged = GetParam().damage(good);
    writeText(mainPath(), damaged);
    writeText(backupPath(), damaged);

    Log log;
    auto store = SettingsStore::open(dir.path(), log);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->size(), 0u);
    // Starting empty after damage does not count as a change waiting to be saved.
    EXPECT_FALSE(store->dirty());
    auto lines = storeLines(log);
    // One line for each file, the main file first, since the backup is tried only after it.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("settings.json is damaged"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("settings.json.bak is damaged"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("starting with empty settings"), std::string::npos) << lines[1];
    EXPECT_EQ(readText(mainPath() + ".damaged-1"), damaged);
    // Numbers are given per file name, so the backup's copy is also damaged-1 and does not clash
    // with that of the main file.
    EXPECT_EQ(readText(backupPath() + ".damaged-1"), damaged);

    store->setInt("levels", 1);
    ASSERT_TRUE(store->save());
    EXPECT_EQ(SettingsStore::open(dir.path(), log)->getInt("levels"), 1);
}

// The case name becomes part of the test name, so names in the table must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Contents, SettingsStoreDamage, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts with an empty directory, so each test writes the files it needs. The log is shared by all
// the opens within one test.
class SettingsStoreDamageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    std::string mainPath() const { return dir.file(SettingsStore::kFileName); }
    TempDir dir;
    Log log;
};

TEST_F(SettingsStoreDamageTest, DamagedWithoutBackupStartsEmpty) {
    writeText(mainPath(), "{\"coins\": ");
    auto store = SettingsStore::open(dir.path(), log);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->size(), 0u);
    auto lines = storeLines(log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no backup, starting with empty settings"), std::string::npos)
        << lines[0];
    EXPECT_TRUE(std::filesystem::exists(mainPath() + ".damaged-1"));
    // The damaged file was moved, not copied, and opening alone writes no new settings file in its
    // place.
    EXPECT_FALSE(std::filesystem::exists(mainPath()));
}

// The first open takes damaged-1. The second finds that name in use and moves on to damaged-2, so
// the earlier file is not overwritten.
TEST_F(SettingsStoreDamageTest, EarlierDamagedFilesAreKept) {
    writeText(mainPath(), "first");
    SettingsStore::open(dir.path(), log);
    writeText(mainPath(), "second");
    SettingsStore::open(dir.path(), log);
    EXPECT_EQ(readText(mainPath() + ".damaged-1"), "first");
    EXPECT_EQ(readText(mainPath() + ".damaged-2"), "second");
}

// Both ends of the 32-bit range must load, where one step further is damage in the table above. A
// stored 0 is checked with hasKey, which tells it from a missing key, and the text "12" stays
// text.
TEST_F(SettingsStoreDamageTest, ValuesAtTheEdgesOfTheRangeLoad) {
    writeText(mainPath(),
              "{\"max\": 2147483647, \"min\": -2147483648, \"zero\": 0, \"text\": \"12\","
              " \"coins\": 5, \"coins\": 6}");
    auto store = SettingsStore::open(dir.path(), log);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("max"), INT_MAX);
    EXPECT_EQ(store->getInt("min"), INT_MIN);
    EXPECT_TRUE(store->hasKey("zero"));
    EXPECT_EQ(store->getString("text"), "12");
    EXPECT_EQ(store->getInt("coins"), 6);  // a repeated key: the last one counts
    EXPECT_TRUE(storeLines(log).empty());
}

TEST_F(SettingsStoreDamageTest, LeftoverTempFilesOfAnInterruptedSaveAreIgnored) {
    {
        auto store = SettingsStore::open(dir.path(), log);
        store->setInt("levels", 9);
        ASSERT_TRUE(store->save());
    }
    // The leftovers are cut short and hold another value, so reading either one would show up as a
    // wrong number or a log line.
    writeText(mainPath() + ".tmp", "{\"levels\": 1");
    writeText(mainPath() + ".bak.tmp", "{\"lev");
    auto store = SettingsStore::open(dir.path(), log);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("levels"), 9);
    store->setInt("levels", 10);
    ASSERT_TRUE(store->save());
    EXPECT_EQ(SettingsStore::open(dir.path(), log)->getInt("levels"), 10);
    // 9 was the last completed save before 10, so it is what the backup must hold.
    EXPECT_EQ(nlohmann::json::parse(readText(mainPath() + ".bak"))["levels"], 9);
    // The leftovers written above must also be gone once a save has completed.
    EXPECT_FALSE(std::filesystem::exists(mainPath() + ".tmp"));
    EXPECT_FALSE(std::filesystem::exists(mainPath() + ".bak.tmp"));
    // Three opens wrote to this log, and none of them may have taken a leftover for damage.
    EXPECT_TRUE(storeLines(log).empty());
}

}  // namespace
}  // namespace vt
