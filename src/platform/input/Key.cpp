/*
 * Maps between key codes and their text names. One table, indexed by the key's number, serves both
 * directions; reading adds a list of other spellings and a rule for single characters, tried in
 * that order, and a text that matches nothing becomes None.
 */
#include "platform/input/Key.h"

#include <cctype>
#include <iterator>

namespace vt {
namespace {

// An entry's position is its key's number, so a new key goes at the same place here and in the
// enum. The assert below checks just the count: two swapped names would still build and give wrong
// keys.
constexpr std::string_view kNames[] = {
    "None",      "A",         "B",          "C",           "D",
    "E",         "F",         "G",          "H",           "I",
    "J",         "K",         "L",          "M",           "N",
    "O",         "P",         "Q",          "R",           "S",
    "T",         "U",         "V",          "W",           "X",
    "Y",         "Z",         "Alpha0",     "Alpha1",      "Alpha2",
    "Alpha3",    "Alpha4",    "Alpha5",     "Alpha6",      "Alpha7",
    "Alpha8",    "Alpha9",    "Space",      "Return",      "Escape",
    "Backspace", "Tab",       "LeftArrow",  "RightArrow",  "UpArrow",
    "DownArrow", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",   "RightAlt",  "Comma",      "Period",      "Minus",
    "Equals",    "F1",        "F2",         "F3",          "F4",
    "F5",        "F6",        "F7",         "F8",          "F9",
    "F10",       "F11",       "F12",
};
static_assert(std::size(kNames) == kKeyCount, "one name per key");

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts keep bytes above 127 from reaching tolower as negative numbers, for which its
    // behaviour is undefined.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

struct Alias {
    std::string_view name;
    Key key;
};
// Aliases are compared whole, so "back" means Escape while "Backspace" stays its own key.
constexpr Alias kAliases[] = {
    {"left", Key::LeftArrow},
    {"right", Key::RightArrow},
    {"up", Key::UpArrow},
    {"down", Key::DownArrow},
    {"esc", Key::Escape},
    {"back", Key::Escape},
    {"enter", Key::Return},
    {"return", Key::Return},
    {",", Key::Comma},
    {".", Key::Period},
    {"-", Key::Minus},
    {"=", Key::Equals},
    {"left shift", Key::LeftShift},
    {"right shift", Key::RightShift},
    {"left ctrl", Key::LeftControl},
    {"right ctrl", Key::RightControl},
};

}  // namespace

std::string_view keyName(Key k) {
    auto i = static_cast<std::size_t>(k);
    // A number past the table reads as "None". The views point at string literals, so they stay
    // valid.
    return i < std::size(kNames) ? kNames[i] : "None";
}

Key keyFromName(std::string_view name) {
    if (name.empty()) return Key::None;
    for (std::size_t i = 1; i < std::size(kNames); ++i)
        if (equalsNoCase(name, kNames[i])) return static_cast<Key>(i);
    for (const Alias& a : kAliases)
        if (equalsNoCase(name, a.name)) return a.key;
    // Counts on Alpha0 to Alpha9 having consecutive numbers: "7" is Alpha0 + 7, so Alpha7. Longer
    // digit texts such as "10" end as None.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[0] - '0'));
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
        return static_cast<Key>(static_cast<int>(Key::A) + (std::tolower(static_cast<unsigned char>(name[0])) - 'a'));
    return Key::None;
}

}  // namespace vt
