#pragma once
// Every key the game keeps in the settings store, spelled once. The odd spellings ("InitalReward",
// "InterStitial", "GiveLifeinMenu") are the keys players' saves already hold: never correct them.
//
// Integer keys read 0 when absent and text keys read "". Two integer keys are tested for presence
// instead ("InitalReward", "InitalCoinsRewarded"), two are created with 1 by the sound settings on
// first use ("SFX", "BackgroundSound").
#include <string>
#include <string_view>

#include "platform/store/SettingsStore.h"

namespace state {

enum class Absent {
    ReadsZero,       // an absent key reads as 0
    PresenceTested,  // written with 1 once; the game only asks whether it exists
    CreatedAsOne,    // created with the current setting (1 on a fresh install) on first use
};

struct IntKey {
    std::string_view name;
    Absent absent = Absent::ReadsZero;
};

// Absent reads "".
struct TextKey {
    std::string_view name;
};

// A member of an integer key family ("star0", "bike3"); owns its text. Absent reads 0.
struct NumberedKey {
    std::string name;
    bool operator==(const NumberedKey&) const = default;
};

namespace keys {

// Progress and purse.
inline constexpr IntKey levels{"levels"};  // highest level finished, 0..46
inline constexpr IntKey coins{"coins"};
inline constexpr IntKey lives{"lives"};  // lives carried between runs

// Preferences.
inline constexpr TextKey control{"control"};  // "true": tilt steering; anything else: buttons
inline constexpr IntKey music{"music"};       // 1: all audio paused
inline constexpr IntKey sfx{"SFX", Absent::CreatedAsOne};
inline constexpr IntKey backgroundSound{"BackgroundSound", Absent::CreatedAsOne};

// Ad pacing.
inline constexpr IntKey smartBanner{"SmartBanner"};
inline constexpr IntKey interStitial{"InterStitial"};
inline constexpr IntKey counter{"counter"};  // level fails since the last fail interstitial

// One-time gifts and reward notices.
inline constexpr IntKey initalReward{"InitalReward", Absent::PresenceTested};
inline constexpr IntKey initalCoinsRewarded{"InitalCoinsRewarded", Absent::PresenceTested};
inline constexpr IntKey fbReward{"FBReward"};
inline constexpr IntKey ytReward{"YTReward"};
inline constexpr IntKey giveLifeinMenu{"GiveLifeinMenu"};
inline constexpr IntKey watchVideo{"watchVideo"};      // a coin video was requested from the menu
inline constexpr IntKey videoWatched{"VideoWatched"};  // a requested video was watched to the end

// Integer key families: the prefix followed by the decimal number, no padding or separator.
inline constexpr std::string_view starPrefix = "star";
inline constexpr std::string_view bikePrefix = "bike";
// Best stars (0..3) of level n + 1: level 1 is "star0".
NumberedKey star(int n);
// 1 when bike n is owned: "bike0" for the first bike.
NumberedKey bike(int n);

}  // namespace keys

// Typed access, so a key is always used with its own type.
int read(const vt::SettingsStore& store, IntKey key);
std::string read(const vt::SettingsStore& store, TextKey key);
void write(vt::SettingsStore& store, IntKey key, int value);
void write(vt::SettingsStore& store, TextKey key, std::string_view value);
int read(const vt::SettingsStore& store, const NumberedKey& key);
void write(vt::SettingsStore& store, const NumberedKey& key, int value);
bool isPresent(const vt::SettingsStore& store, IntKey key);
// Writes `value` when the key is absent; returns what the key holds afterwards. For the keys the
// game creates on first use ("SFX", "BackgroundSound").
int readOrCreate(vt::SettingsStore& store, IntKey key, int value);

}  // namespace state
