// Text layout with the real font: wrapping, alignment, best fit, and the glyph quads.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace vt::test {
namespace {

// Checks text at two levels: layoutText() is called directly and its glyph positions and line
// widths are measured, and Text components are drawn through buildUi() to count quads and layouts.
// The direct tests share one font, held by a static pointer so the returned reference stays good
// between tests. If the font cannot be loaded, every call throws, and the test using it fails with
// that message instead of reading a null pointer.
Font& dejavu() {
    static std::shared_ptr<Font> f = Font::cached(Font::defaultPath());
    if (!f) throw std::runtime_error("DejaVu Sans Bold missing (fonts-dejavu-core)");
    return *f;
}

// Gives the pen position after the last glyph, so it includes that glyph's spacing and not just
// its ink. It needs at least one glyph, and for several lines it describes only the last.
float lineEnd(const Font& f, const TextLayoutResult& r, float px) {
    const PlacedGlyph& g = r.glyphs.back();
    return g.x + f.advance(g.codepoint, px);
}

// Line widths are compared with the box's width of 150, while glyph x values are on screen and
// start at 10. An empty line counts too: "a\nb\n\nc" makes four lines even with wrapping off.
TEST(UiText, WrapsBetweenWordsInsideTheBox) {
    const UiRect box{10, 10, 150, 400};
    TextLayoutResult r = layoutText(dejavu(), "Level complete bonus time", 24, box, TextAlign::UpperLeft, true);
    ASSERT_GE(r.lineWidths.size(), 2u);
    for (float w : r.lineWidths) EXPECT_LE(w, box.w);
    for (const PlacedGlyph& g : r.glyphs) EXPECT_GE(g.x, box.x);
    // No wrapping: one line, wider than the box.
    TextLayoutResult one = layoutText(dejavu(), "Level complete bonus time", 24, box, TextAlign::UpperLeft, false);
    EXPECT_EQ(one.lineWidths.size(), 1u);
    EXPECT_GT(one.width, box.w);
    // Explicit breaks always count; a word longer than the box is broken.
    EXPECT_EQ(layoutText(dejavu(), "a\nb\n\nc", 24, box, TextAlign::UpperLeft, false).lineWidths.size(), 4u);
    // There is no space to break at, so staying within 60 is possible only by splitting inside the
    // word.
    TextLayoutResult longWord =
        layoutText(dejavu(), "Supercalifragilistic", 24, {0, 0, 60, 400}, TextAlign::UpperLeft, true);
    EXPECT_GE(longWord.lineWidths.size(), 3u);
    for (float w : longWord.lineWidths) EXPECT_LE(w, 60);
}

struct AlignRow {
    TextAlign align;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 top, 1 middle, 2 bottom
};

TEST(UiText, AlignmentPlacesTheTextInTheBox) {
    const Font& f = dejavu();
    const UiRect box{100, 50, 400, 200};
    const float px = 32;
    const AlignRow rows[] = {
        {TextAlign::UpperLeft, 0, 0},  {TextAlign::UpperCenter, 1, 0},  {TextAlign::UpperRight, 2, 0},
        {TextAlign::MiddleLeft, 0, 1}, {TextAlign::MiddleCenter, 1, 1}, {TextAlign::MiddleRight, 2, 1},
        {TextAlign::LowerLeft, 0, 2},  {TextAlign::LowerCenter, 1, 2},  {TextAlign::LowerRight, 2, 2},
    };
    for (const AlignRow& a : rows) {
        // The text must fit on one line of the 400 wide box: the right edge is taken from the last
        // glyph and both vertical edges from the first glyph's baseline.
        TextLayoutResult r = layoutText(f, "SCORE : 150", px, box, a.align, true);
        SCOPED_TRACE(std::string(textAlignName(a.align)));
        const float left = r.glyphs.front().x, right = lineEnd(f, r, px);
        if (a.column == 0) {
            EXPECT_FLOAT_EQ(left, box.x);
        }
        if (a.column == 1) {
            EXPECT_NEAR((left + right) / 2, box.x + box.w / 2, 0.01f);
        }
        if (a.column == 2) {
            EXPECT_NEAR(right, box.x + box.w, 0.01f);
        }
        // A glyph's y is its baseline. Ascent and descent are heights measured up from it, so both
        // are subtracted because y grows downwards. UpperLeft therefore wants the baseline at 50 +
        // ascent.
        const float top = r.glyphs.front().y - f.ascent(px), bottom = r.glyphs.front().y - f.descent(px);
        if (a.row == 0) {
            EXPECT_NEAR(top, box.y, 0.01f);
        }
        if (a.row == 1) {
            EXPECT_NEAR((top + bottom) / 2, box.y + box.h / 2, 0.01f);
        }
        if (a.row == 2) {
            EXPECT_NEAR(bottom, box.y + box.h, 0.01f);
        }
    }
    TextAlign parsed;
    // Names are matched without regard to case, and an unknown name is refused with false.
    EXPECT_TRUE(textAlignFromName("middlecenter", parsed));
    EXPECT_EQ(parsed, TextAlign::MiddleCenter);
    EXPECT_FALSE(textAlignFromName("centre", parsed));
}

TEST(UiText, TextDrawsOneMaskQuadPerVisibleGlyphAndItsShadow) {
    UiContext u;
    auto& score = u.get<Text>("Canvas/HUD/Score");
    // Each call builds into a fresh list and host, so counts do not add up from one call to the
    // next. Spaces have no quad: "SCORE : 0" counts as 7 glyphs, not 9.
    auto count = [&] {
        UiDrawList list;
        FakeTextureHost host;
        u.ui().buildUi(list, host);
        int n = 0;
        for (const UiQuad& q : list.quads)
            if (q.alphaMask) ++n;
        return n;
    };
    const int base = count();  // "GO" on the labelled button + the score with its shadow
    score.setText("SCORE : 1500");
    EXPECT_EQ(count(), base + 3 * 2);  // three more glyphs ("SCORE : 0" → "SCORE : 1500"), twice
    // A fully transparent shadow must produce no quads at all, which leaves the button's 2 and the
    // 10 visible glyphs of "SCORE : 1500".
    score.shadowColor = {0, 0, 0, 0};
    EXPECT_EQ(count(), 2 + 10);
}

TEST(UiText, ALabelIsLaidOutOncePerChange) {
    UiContext u;
    auto& score = u.get<Text>("Canvas/HUD/Score");
    // The texture host is new on every call, so a kept layout must not depend on the host staying
    // the same.
    auto frame = [&] {
        UiDrawList list;
        FakeTextureHost host;
        u.ui().buildUi(list, host);
        return list.quads.size();
    };
    const std::size_t quads = frame();
    const long long first = score.layoutCount();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frame(), quads);
    EXPECT_EQ(score.layoutCount(), first);  // nothing changed: the layout is kept
    score.setText("SCORE : 1500");
    frame();
    EXPECT_EQ(score.layoutCount(), first + 1);
    // The size is written straight to the field with no setter involved, so the next build has to
    // notice the change itself.
    score.fontSize *= 2;
    frame();
    EXPECT_EQ(score.layoutCount(), first + 2);
}

TEST(UiText, LongTextWrapsIntoTheBoxKeepingEveryLetter) {
    // 8,000 characters of words and one overlong word: every line fits, nothing is lost.
    std::string text;
    // The 300-letter word comes back whenever i is a multiple of 97 (0, 97, 194 and so on), so
    // splitting is tried at the very start and again between ordinary words.
    for (int i = 0; text.size() < 8000; ++i)
        text += (i % 97 == 0 ? std::string(300, 'W') : "word" + std::to_string(i)) + " ";
    const UiRect box{0, 0, 420, 100000};
    TextLayoutResult r = layoutText(dejavu(), text, 20, box, TextAlign::UpperLeft, true);
    for (float w : r.lineWidths) EXPECT_LE(w, box.w);
    std::size_t letters = 0;
    // Spaces are left out of both counts, so the comparison does not depend on what wrapping does
    // with a space at a line break. The text is ASCII, so bytes and characters are the same
    // number.
    for (char c : text) letters += c != ' ';
    std::size_t placed = 0;
    for (const PlacedGlyph& g : r.glyphs) placed += g.codepoint != ' ';
    EXPECT_EQ(placed, letters);
    EXPECT_GT(r.lineWidths.size(), 100u);
}

TEST(UiText, BestFitShrinksLongTextToItsBox) {
    UiContext u("");
    GameObject& o = u.ctx.world().createObject("T");
    auto& t = o.addComponent<Text>();
    t.text = "Congratulations, you opened the next level!";
    t.fontSize = 60;
    const UiRect box{0, 0, 300, 80};
    EXPECT_FLOAT_EQ(t.fittedSize(box, 1), 60);  // without best fit the size stands
    t.bestFit = true;
    const float fitted = t.fittedSize(box, 1);
    EXPECT_LT(fitted, 60);
    EXPECT_GE(fitted, t.minSize);
    // Laying the text out again at the fitted size checks the answer independently; the height may
    // exceed the box by half a unit at most.
    TextLayoutResult r = layoutText(dejavu(), t.text, fitted, box, t.alignment, true);
    EXPECT_LE(r.height, box.h + 0.5f);
}

TEST(UiText, Utf8AndSymbols) {
    // The three bytes E2 98 85 form 0x2605 and C3 A9 forms 0xE9. The stray FF cannot start a
    // character and becomes a single 0xFFFD, so bad input neither stops decoding nor vanishes.
    std::vector<std::uint32_t> cps = decodeUtf8("\xE2\x98\x85 3 \xC3\xA9\xFF");
    std::vector<std::uint32_t> expected = {0x2605, ' ', '3', ' ', 0xE9, 0xFFFD};
    EXPECT_EQ(cps, expected);
    FontAtlas& atlas = dejavu().atlasFor(30);
    // A request for 30 is served from a 48 pixel atlas, so pixelSize must not be taken for the
    // size asked for.
    EXPECT_EQ(atlas.pixelSize, 48);
    EXPECT_TRUE(atlas.glyphs.count(0x2605));  // the star the results panel shows
    EXPECT_TRUE(atlas.glyphs.count('A'));
    // A character the font lacks is drawn as '?', not dropped.
    TextLayoutResult r = layoutText(dejavu(), "a\xF0\x9F\x98\x80", 24, {0, 0, 500, 100}, TextAlign::UpperLeft, true);
    // The four bytes after the 'a' are one character and so give one '?', not four. The check is
    // fatal because glyphs[1] is read next.
    ASSERT_EQ(r.glyphs.size(), 2u);
    EXPECT_EQ(r.glyphs[1].codepoint, static_cast<std::uint32_t>('?'));
}

}  // namespace
}  // namespace vt::test
