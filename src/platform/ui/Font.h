#pragma once
// A TrueType face (stb_truetype): metrics for measuring text at any size, and coverage-mask glyph
// atlases baked at a few fixed sizes for drawing. Neither needs a GL context; the UI system turns
// an atlas into a texture only when a renderer asks for the UI.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vt {

struct FontGlyph {
    // Quad relative to the pen on the baseline, in pixels of the atlas size (y down).
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // 0..1 in the atlas
};

struct FontAtlas {
    int pixelSize = 0;  // the size the glyphs were baked at
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // one byte of coverage per pixel, rows top to bottom
    std::map<std::uint32_t, FontGlyph> glyphs;
    std::uint32_t texture = 0;  // set by the UI system once uploaded
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null with a reason when the file is missing or not a font.
    static std::shared_ptr<Font> load(const std::string& path, std::string& error);
    // The faces in use, by path (loaded once per process).
    static std::shared_ptr<Font> cached(const std::string& path);
    static const char* defaultPath();  // DejaVu Sans Bold from the system

    // Metrics at a pixel size (the font's em height in pixels).
    float ascent(float px) const;
    float descent(float px) const;  // negative: below the baseline
    float lineHeight(float px) const;
    float advance(std::uint32_t codepoint, float px) const;
    float kerning(std::uint32_t a, std::uint32_t b, float px) const;
    bool hasGlyph(std::uint32_t codepoint) const;
    // In the font and in the atlases (Latin, and the symbols the game shows); text shows '?' else.
    bool canDraw(std::uint32_t codepoint) const;

    // The atlas to draw text of size px with (the smallest baked size not below it, or the biggest).
    // Safe to call from a worker thread while the main thread draws.
    FontAtlas& atlasFor(float px);
    // Bakes every atlas size now (a start-up worker does it while the window opens).
    void bakeAtlases();

private:
    Font() = default;
    float scaleFor(float px) const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<FontAtlas>> atlases_;
};

// Decodes UTF-8 (bad bytes become U+FFFD).
std::vector<std::uint32_t> decodeUtf8(const std::string& s);

}  // namespace vt
