#pragma once
// Lays text out in a box: lines broken at '\n' and, when wrapping, between words (a word longer
// than the box is broken between letters); each line aligned left/centre/right, the block aligned
// top/middle/bottom. Pure measuring, no GL.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/UiDrawList.h"
#include "platform/ui/Font.h"

namespace vt {

enum class TextAlign : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
std::string_view textAlignName(TextAlign a);                    // "UpperLeft", ...
bool textAlignFromName(std::string_view name, TextAlign& out);  // case-insensitive

struct PlacedGlyph {
    std::uint32_t codepoint;
    float x, y;  // pen position on the baseline, screen pixels
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;
    float width = 0;   // widest line
    float height = 0;  // all lines
};

TextLayoutResult layoutText(const Font& font, const std::string& text, float px, const UiRect& box, TextAlign align,
                            bool wrap, float lineSpacing = 1.0f);

}  // namespace vt
