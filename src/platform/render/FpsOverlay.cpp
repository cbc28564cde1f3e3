/*
 * Turns text into plain UI quads and appends them to a draw list. appendFpsOverlay formats two
 * lines of statistics, measures the wider one and adds a translucent panel, then has
 * appendDebugText add the letters, so they follow the panel in the list. Sizes are worked out in
 * font units and multiplied by the scale to give pixels.
 */
#include "platform/render/FpsOverlay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_easy_font.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace vt {

void appendDebugText(UiDrawList& out, float x, float y, const char* text, Color color, float scale) {
    // stb_easy_font writes 4 vertices of 16 bytes (x, y, z, rgba) per quad.
    static std::vector<char> buffer(64 * 1024);
    // stb_easy_font takes a non-const char pointer, so it gets a copy, terminating zero included.
    std::vector<char> textCopy(text, text + std::strlen(text) + 1);
    int quads = stb_easy_font_print(0, 0, textCopy.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
    for (int q = 0; q < quads; ++q) {
        // Four vertices of 16 bytes make 64 bytes per quad, so quad 2 starts at byte 128.
        const float* v = reinterpret_cast<const float*>(buffer.data() + static_cast<size_t>(q) * 64);
        float x0 = v[0], y0 = v[1];
        float x1 = v[8], y1 = v[9];  // the opposite corner (third vertex)
        UiQuad quad;
        quad.rect = {x + x0 * scale, y + y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale};
        quad.color = color;
        out.quads.push_back(quad);
    }
}

void appendFpsOverlay(UiDrawList& out, const RenderStats& s, Vec2 screen) {
    float scale = screen.y >= 1000 ? 3.0f : 2.0f;
    char line1[64], line2[96];
    std::snprintf(line1, sizeof line1, "%.0f FPS  %.1f ms", static_cast<double>(s.fps), static_cast<double>(s.frameMs));
    std::snprintf(line2, sizeof line2, "%d draws  %d objects  %dk tris", s.drawCalls, s.visibleRenderers,
                  s.triangles / 1000);
    std::vector<char> a(line1, line1 + std::strlen(line1) + 1), b(line2, line2 + std::strlen(line2) + 1);
    // Still in font units: at scale 2, a widest line of 100 units gives a panel (100 + 10) * 2 =
    // 220 pixels wide.
    float textWidth = static_cast<float>(std::max(stb_easy_font_width(a.data()), stb_easy_font_width(b.data())));
    UiQuad panel;
    panel.rect = {4 * scale, 4 * scale, (textWidth + 10) * scale, 26 * scale};
    panel.color = {0.05f, 0.07f, 0.1f, 0.6f};
    panel.cornerRadius = 4 * scale;
    out.quads.push_back(panel);
    appendDebugText(out, panel.rect.x + 5 * scale, panel.rect.y + 4 * scale, line1, {0.6f, 1, 0.6f, 1}, scale);
    appendDebugText(out, panel.rect.x + 5 * scale, panel.rect.y + 14 * scale, line2, {0.9f, 0.92f, 0.95f, 1}, scale);
}

}  // namespace vt
