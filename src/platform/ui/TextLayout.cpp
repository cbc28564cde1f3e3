/*
 * Turns UTF-8 text into glyph positions inside a box. layoutText decodes the text, replaces what
 * the font cannot draw, splits it at newlines and hands each paragraph to wrapParagraph, which
 * appends its lines to one shared list. With the line count known, it finds the block's height and
 * top, then aligns each line and places its glyphs. Advances and kerning are summed in the same
 * way when wrapping and when placing, so that the two agree on widths.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cctype>

namespace vt {
namespace {

// Indexed by the TextAlign value, so the order must match the enum.
constexpr std::string_view kAlignNames[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                            "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};

struct Line {
    std::vector<std::uint32_t> cps;
};

// Covers the half-open range from..to; kerning towards the glyph at `to` is left out, and the
// caller adds it where pieces join.
float measure(const Font& f, const std::vector<std::uint32_t>& cps, std::size_t from, std::size_t to, float px) {
    float w = 0;
    for (std::size_t i = from; i < to; ++i) {
        w += f.advance(cps[i], px);
        if (i + 1 < to) w += f.kerning(cps[i], cps[i + 1], px);
    }
    return w;
}

// Greedy word wrap of one paragraph, linear in its length: the line's width grows by what each
// word adds, so nothing is measured twice over.
void wrapParagraph(const Font& f, const std::vector<std::uint32_t>& p, float px, float maxW, bool wrap,
                   std::vector<Line>& out) {
    // A box without width cannot guide wrapping, so the paragraph stays on one line.
    if (!wrap || maxW <= 0) {
        out.push_back({p});
        return;
    }
    Line cur;
    float curW = 0;
    std::size_t i = 0;
    while (i < p.size()) {
        // Next word and the spaces before it.
        std::size_t s = i;
        while (s < p.size() && p[s] == ' ') ++s;
        std::size_t e = s;
        while (e < p.size() && p[e] != ' ') ++e;
        float addW = measure(f, p, i, e, px);
        // The piece was measured alone, so the kerning across the join with the line so far is
        // added here.
        if (!cur.cps.empty() && i < e) addW += f.kerning(cur.cps.back(), p[i], px);
        // With 60 of 100 pixels used, a piece of 45 does not fit and starts a new line. Blanks
        // alone on an empty line are accepted at any width, as there is no word to break.
        if (curW + addW <= maxW || (cur.cps.empty() && s == e)) {
            cur.cps.insert(cur.cps.end(), p.begin() + static_cast<std::ptrdiff_t>(i),
                           p.begin() + static_cast<std::ptrdiff_t>(e));
            curW += addW;
            i = e;
            continue;
        }
        if (!cur.cps.empty()) {  // the word goes to the next line, without its leading spaces
            out.push_back(std::move(cur));
            cur = Line{};
            curW = 0;
            i = s;
            continue;
        }
        // A word wider than the box: break it between letters.
        std::size_t k = s;
        float w = 0;
        while (k < e) {
            // The first letter is taken even if it is wider than the box; without that, i would
            // not advance and the loop would not end.
            float next = k == s ? f.advance(p[k], px) : w + f.kerning(p[k - 1], p[k], px) + f.advance(p[k], px);
            if (k != s && next > maxW) break;
            w = next;
            ++k;
        }
        cur.cps.assign(p.begin() + static_cast<std::ptrdiff_t>(s), p.begin() + static_cast<std::ptrdiff_t>(k));
        out.push_back(std::move(cur));
        cur = Line{};
        curW = 0;
        i = k;
    }
    // Runs for an empty paragraph too, so a blank line in the text keeps its height.
    out.push_back(std::move(cur));
}

}  // namespace

std::string_view textAlignName(TextAlign a) { return kAlignNames[static_cast<int>(a)]; }

bool textAlignFromName(std::string_view name, TextAlign& out) {
    for (int i = 0; i < 9; ++i) {
        std::string_view n = kAlignNames[i];
        // Unequal lengths are skipped first, which keeps the index k valid for both strings.
        if (n.size() != name.size()) continue;
        bool eq = true;
        for (std::size_t k = 0; k < n.size() && eq; ++k)
            eq = std::tolower(static_cast<unsigned char>(n[k])) == std::tolower(static_cast<unsigned char>(name[k]));
        if (eq) {
            out = static_cast<TextAlign>(i);
            return true;
        }
    }
    return false;
}

TextLayoutResult layoutText(const Font& font, const std::string& text, float px, const UiRect& box, TextAlign align,
                            bool wrap, float lineSpacing) {
    TextLayoutResult r;
    std::vector<std::uint32_t> cps = decodeUtf8(text);
    // Replaced before measuring, so the widths belong to the glyphs that will be drawn. Line
    // breaks are spared for the split below.
    for (auto& c : cps)
        if (c == '\t')
            c = ' ';
        else if (c != '\n' && c != '\r' && !font.canDraw(c))
            c = '?';

    std::vector<Line> lines;
    std::vector<std::uint32_t> para;
    // Runs one step past the end to flush the last paragraph, which has no newline after it. "a\n"
    // therefore gives two lines, and empty text gives one.
    for (std::size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == '\n') {
            wrapParagraph(font, para, px, box.w, wrap, lines);
            para.clear();
        } else if (cps[i] != '\r') {
            para.push_back(cps[i]);
        }
    }

    const float lineH = font.lineHeight(px) * lineSpacing;
    const float ascent = font.ascent(px);
    const float textH = font.ascent(px) - font.descent(px);
    // Line spacing counts between baselines, not after the last line: three lines with lineH 20
    // and textH 18 make 58.
    r.height = lines.empty() ? 0 : lineH * static_cast<float>(lines.size() - 1) + textH;
    // The enum runs row by row in threes: MiddleRight is 5, so column 2 and row 1.
    int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
    float top = box.y;
    // Text taller than the box gives a negative offset here and overflows evenly at both ends.
    if (row == 1) top = box.y + (box.h - r.height) * 0.5f;
    if (row == 2) top = box.y + box.h - r.height;

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const auto& l = lines[li].cps;
        // Trailing blanks do not count for alignment.
        std::size_t n = l.size();
        while (n > 0 && l[n - 1] == ' ') --n;
        float w = measure(font, l, 0, n, px);
        r.lineWidths.push_back(w);
        r.width = std::max(r.width, w);
        float x = box.x;
        if (col == 1) x = box.x + (box.w - w) * 0.5f;
        if (col == 2) x = box.x + box.w - w;
        float baseline = top + ascent + lineH * static_cast<float>(li);
        for (std::size_t i = 0; i < n; ++i) {
            r.glyphs.push_back({l[i], x, baseline});
            x += font.advance(l[i], px);
            if (i + 1 < n) x += font.kerning(l[i], l[i + 1], px);
        }
    }
    return r;
}

}  // namespace vt
