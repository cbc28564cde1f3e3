#pragma once
// Keyboard keys the game and the desktop controls use. Escape doubles as the device's back key.
#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

enum class Key : std::uint8_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Comma,
    Period,
    Minus,
    Equals,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// "Space", "A", "LeftArrow", "F11", "Alpha1" ...
std::string_view keyName(Key k);
// Case-insensitive; also accepts the short spellings a developer types: "space", "a", "left",
// "escape"/"esc"/"back", "enter", "1", ",", ".". Key::None when unknown.
Key keyFromName(std::string_view name);

}  // namespace vt
