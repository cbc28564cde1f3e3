// The settings-key catalogue: the family keys and the spellings saves already hold.
#include <gtest/gtest.h>

#include "platform/store/StoreTestSupport.h"
#include "state/SettingsKeys.h"

namespace state {
namespace {

// Pins how a numbered key is spelled: the prefix followed by the plain decimal number, with no
// zero padding, so star(9) gives "star9" and star(10) gives "star10".
TEST(SettingsKeys, FamiliesAppendTheDecimalNumber) {
    struct Case {
        NumberedKey key;
        const char* text;
    };
    const Case cases[] = {
        {keys::star(0), "star0"},   {keys::star(9), "star9"}, {keys::star(10), "star10"},
        {keys::star(45), "star45"}, {keys::bike(0), "bike0"}, {keys::bike(6), "bike6"},
        {keys::bike(12), "bike12"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.key.name, c.text);
}

// The literals repeat the catalogue's spellings character for character, odd capitals included.
// Correcting one in the catalogue alone would make lookups miss the values already stored under
// the old name.
TEST(SettingsKeys, OddSpellingsAreKept) {
    struct Case {
        std::string_view name;
        const char* text;
    };
    const Case cases[] = {
        {keys::initalReward.name, "InitalReward"},
        {keys::initalCoinsRewarded.name, "InitalCoinsRewarded"},
        {keys::interStitial.name, "InterStitial"},
        {keys::giveLifeinMenu.name, "GiveLifeinMenu"},
        {keys::sfx.name, "SFX"},
        {keys::backgroundSound.name, "BackgroundSound"},
        {keys::fbReward.name, "FBReward"},
        {keys::watchVideo.name, "watchVideo"},
        {keys::videoWatched.name, "VideoWatched"},
        {keys::control.name, "control"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.name, c.text);
}

// The rule tells a caller how a missing key is to be taken, so changing one changes what a fresh
// save means.
TEST(SettingsKeys, AbsenceRules) {
    EXPECT_EQ(keys::initalReward.absent, Absent::PresenceTested);
    EXPECT_EQ(keys::initalCoinsRewarded.absent, Absent::PresenceTested);
    EXPECT_EQ(keys::sfx.absent, Absent::CreatedAsOne);
    EXPECT_EQ(keys::backgroundSound.absent, Absent::CreatedAsOne);
    EXPECT_EQ(keys::coins.absent, Absent::ReadsZero);
}

TEST(SettingsKeys, TypedAccessThroughTheStore) {
    vt::test::TempDir dir;
    ASSERT_TRUE(dir.ok());
    vt::Log log;
    auto store = vt::SettingsStore::open(dir.path(), log);
    ASSERT_TRUE(store);

    // These reads come before any write, so they show what an empty store yields: 0 for numbers,
    // an empty string for text.
    EXPECT_EQ(read(*store, keys::levels), 0);
    EXPECT_EQ(read(*store, keys::control), "");
    EXPECT_EQ(read(*store, keys::star(3)), 0);
    EXPECT_FALSE(isPresent(*store, keys::initalReward));

    write(*store, keys::star(3), 2);
    write(*store, keys::control, "true");
    write(*store, keys::initalReward, 1);
    // Reads back by raw name, proving that the typed key adds nothing to the stored spelling.
    EXPECT_EQ(store->getInt("star3"), 2);
    EXPECT_EQ(store->getString("control"), "true");
    EXPECT_TRUE(isPresent(*store, keys::initalReward));

    // Created once with the current setting, then kept.
    EXPECT_EQ(readOrCreate(*store, keys::sfx, 1), 1);
    // A stored 0 must count as present: the next call offers 1 again and still has to return 0.
    write(*store, keys::sfx, 0);
    EXPECT_EQ(readOrCreate(*store, keys::sfx, 1), 0);
}

}  // namespace
}  // namespace state
