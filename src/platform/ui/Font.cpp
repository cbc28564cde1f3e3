/*
 * Loads a TrueType face through stb_truetype, answers metric queries and bakes the glyph atlases
 * that text is drawn from. Metrics are looked up once per code point or pair in font units and
 * cached under one mutex, then multiplied by a scale taken from ascent minus descent, so one cache
 * serves every pixel size. Atlases are baked on first demand under a second mutex and kept for
 * reuse. load creates impl_, which the metric and atlas calls dereference without a check.
 */
#include "platform/ui/Font.h"

#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"

namespace vt {

struct Font::Impl {
    // stb_truetype does not copy the file: info points into this buffer, so it must stay alive and
    // unchanged after stbtt_InitFont.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    // Text is laid out every frame it is drawn: keep what stb_truetype looked up (font units).
    std::mutex mu;
    // Separate from mu, so a long bake does not hold up metric lookups.
    std::mutex atlasMu;  // baking may run on a start-up worker
    std::unordered_map<std::uint32_t, int> advances;
    // Keyed by the pair, left code point in the high 32 bits.
    std::unordered_map<std::uint64_t, int> kerns;
    std::unordered_map<std::uint32_t, bool> present;
};

namespace {

// Must stay in ascending order: atlasFor takes the first size that is large enough and falls back
// to the last.
constexpr int kBakedSizes[] = {24, 48, 96};

// Covers first up to, but not including, first + count.
struct Range {
    int first, count;
};
// Latin text, the symbols the HUD uses (stars, bullets, arrows, ellipsis, euro).
constexpr Range kRanges[] = {{32, 95},    {160, 96},   {0x2022, 1}, {0x2026, 1},
                             {0x20AC, 1}, {0x2190, 4}, {0x2605, 2}, {0x2713, 1}};

}  // namespace

// Defined here because the unique_ptr to Impl needs the complete type to delete it, and the header
// only declares it.
Font::~Font() = default;

const char* Font::defaultPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

std::shared_ptr<Font> Font::load(const std::string& path, std::string& error) {
    std::string bytes, why;
    if (readRegularFile(path, kMaxContentFileBytes, bytes, why) != FileReadStatus::Ok) {
        error = "font '" + path + "' cannot be read" + (why.empty() ? "" : " (" + why + ")");
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->impl_ = std::make_unique<Impl>();
    Impl& im = *font->impl_;
    im.data.assign(bytes.begin(), bytes.end());
    // Index 0 picks the first face of a collection. Empty data skips the call, which would read
    // the header bytes.
    int offset = im.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(im.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&im.info, im.data.data(), offset)) {
        error = "font '" + path + "' is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&im.info, &im.ascent, &im.descent, &im.lineGap);
    return font;
}

// The lock is held during the load, so two threads asking for the same path cannot both read the
// file. Failures are remembered too: the reason is logged once and later calls return null without
// trying the disk again.
std::shared_ptr<Font> Font::cached(const std::string& path) {
    static std::mutex mu;
    static std::map<std::string, std::shared_ptr<Font>> fonts;
    static std::map<std::string, bool> failed;
    std::lock_guard<std::mutex> lock(mu);
    auto it = fonts.find(path);
    if (it != fonts.end()) return it->second;
    if (failed.count(path)) return nullptr;
    std::string err;
    auto font = load(path, err);
    if (!font) {
        failed[path] = true;
        log().write("UI: " + err);
        return nullptr;
    }
    fonts[path] = font;
    return font;
}

// What stbtt_ScaleForPixelHeight computes, without the call.
float Font::scaleFor(float px) const { return px / static_cast<float>(impl_->ascent - impl_->descent); }

// With an ascent of 1900 and a descent of -500 font units, 24 px gives a scale of 0.01, an ascent
// of 19 and a descent of -5: the two always span px. A line gap of 100 makes the line height 25.
float Font::ascent(float px) const { return static_cast<float>(impl_->ascent) * scaleFor(px); }
float Font::descent(float px) const { return static_cast<float>(impl_->descent) * scaleFor(px); }
float Font::lineHeight(float px) const {
    return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * scaleFor(px);
}

// The cache holds the unscaled advance, so a code point measured at many sizes costs one lookup in
// the font.
float Font::advance(std::uint32_t cp, float px) const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    auto it = impl_->advances.find(cp);
    if (it == impl_->advances.end()) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &adv, &lsb);
        it = impl_->advances.emplace(cp, adv).first;
    }
    return static_cast<float>(it->second) * scaleFor(px);
}

// The order of the pair matters: (A, V) and (V, A) are separate entries. A pair without kerning is
// cached as 0.
float Font::kerning(std::uint32_t a, std::uint32_t b, float px) const {
    const std::uint64_t key = (static_cast<std::uint64_t>(a) << 32) | b;
    std::lock_guard<std::mutex> lock(impl_->mu);
    auto it = impl_->kerns.find(key);
    if (it == impl_->kerns.end())
        it = impl_->kerns
                 .emplace(key, stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b)))
                 .first;
    return static_cast<float>(it->second) * scaleFor(px);
}

// Glyph index 0 is the font's missing-glyph box, so it counts as not present.
bool Font::hasGlyph(std::uint32_t cp) const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    auto it = impl_->present.find(cp);
    if (it == impl_->present.end())
        it = impl_->present.emplace(cp, stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0).first;
    return it->second;
}

// A glyph the font has but kRanges leaves out is refused, because no atlas would contain it. The
// space passes even if the font has no glyph for it.
bool Font::canDraw(std::uint32_t cp) const {
    for (const Range& r : kRanges)
        if (cp >= static_cast<std::uint32_t>(r.first) && cp < static_cast<std::uint32_t>(r.first + r.count))
            return hasGlyph(cp) || cp == ' ';
    return false;
}

// Each baked size selects itself in atlasFor, so this fills all of them.
void Font::bakeAtlases() {
    for (int s : kBakedSizes) atlasFor(static_cast<float>(s));
}

// A size of 30 uses the 48 atlas and 120 uses the 96 one. The lock covers the bake, so a second
// caller waits and then finds the finished atlas. The returned reference survives later bakes
// because atlases_ holds pointers, and growing it does not move the atlases.
FontAtlas& Font::atlasFor(float px) {
    std::lock_guard<std::mutex> lock(impl_->atlasMu);
    int size = kBakedSizes[std::size(kBakedSizes) - 1];
    for (int s : kBakedSizes)
        if (static_cast<float>(s) >= px) {
            size = s;
            break;
        }
    for (auto& a : atlases_)
        if (a->pixelSize == size) return *a;

    auto atlas = std::make_unique<FontAtlas>();
    atlas->pixelSize = size;
    std::vector<stbtt_pack_range> ranges;
    std::vector<std::vector<stbtt_packedchar>> chars;
    // stb_truetype writes its results into these arrays through the pointers set below, so they
    // must not be resized between here and the read-back.
    for (const Range& r : kRanges) chars.emplace_back(static_cast<std::size_t>(r.count));
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        stbtt_pack_range pr{};
        pr.font_size = static_cast<float>(size);
        pr.first_unicode_codepoint_in_range = kRanges[i].first;
        pr.num_chars = kRanges[i].count;
        pr.chardata_for_range = chars[i].data();
        ranges.push_back(pr);
    }
    // Grow the atlas until every glyph fits.
    for (int w = 256; w <= 4096; w *= 2) {
        int h = w;
        atlas->width = w;
        atlas->height = h;
        // Each attempt starts over on a blank, larger bitmap; nothing from the failed one is kept.
        atlas->pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        stbtt_pack_context pc;
        // Stride 0 means tightly packed rows, and padding 1 leaves a pixel between glyphs so that
        // filtered sampling does not pick up a neighbour.
        if (!stbtt_PackBegin(&pc, atlas->pixels.data(), w, h, 0, 1, nullptr)) continue;
        stbtt_PackSetOversampling(&pc, 1, 1);
        int ok = stbtt_PackFontRanges(&pc, impl_->data.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pc);
        if (ok) break;
    }
    for (std::size_t i = 0; i < std::size(kRanges); ++i)
        for (int c = 0; c < kRanges[i].count; ++c) {
            const stbtt_packedchar& pc = chars[i][static_cast<std::size_t>(c)];
            // Skips entries with neither pixels nor an advance; a blank glyph that has an advance
            // stays in the map.
            if (pc.x1 <= pc.x0 && pc.xadvance == 0) continue;
            FontGlyph g;
            g.x0 = pc.xoff;
            g.y0 = pc.yoff;
            g.x1 = pc.xoff2;
            g.y1 = pc.yoff2;
            // Divides by the size the loop ended on, so this can only run after packing. A left
            // edge at pixel 64 of a 256 wide atlas gives 0.25.
            g.u0 = static_cast<float>(pc.x0) / static_cast<float>(atlas->width);
            g.v0 = static_cast<float>(pc.y0) / static_cast<float>(atlas->height);
            g.u1 = static_cast<float>(pc.x1) / static_cast<float>(atlas->width);
            g.v1 = static_cast<float>(pc.y1) / static_cast<float>(atlas->height);
            atlas->glyphs[static_cast<std::uint32_t>(kRanges[i].first + c)] = g;
        }
    atlases_.push_back(std::move(atlas));
    return *atlases_.back();
}

std::vector<std::uint32_t> decodeUtf8(const std::string& s) {
    std::vector<std::uint32_t> out;
    // Every step consumes at least one byte and adds one code point, so the byte count is an upper
    // bound.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte announces, or -1 for a byte that
        // cannot start a sequence.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For C3 A9, n is 1 and the mask 0x1F,
        // leaving 3; the loop then forms 3 * 64 + 0x29 = 0xE9.
        std::uint32_t cp = n == 0 ? c : (c & (0x3Fu >> n));
        bool bad = false;
        for (int k = 1; k <= n; ++k) {
            if (i + static_cast<std::size_t>(k) >= s.size()) {
                bad = true;
                break;
            }
            auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d >> 6) != 2) {
                bad = true;
                break;
            }
            cp = (cp << 6) | (d & 0x3Fu);
        }
        if (bad) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so the following bytes are decoded afresh. E2 82 followed
            // by 'A' gives U+FFFD twice and then the 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(n) + 1;
    }
    return out;
}

}  // namespace vt
