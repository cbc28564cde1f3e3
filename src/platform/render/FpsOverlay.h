#pragma once
// The frame-rate overlay (F3): a small panel in the top-left corner with frames per second, frame
// time and what was drawn. Built from UI quads, so every backend shows it the same way.
#include "platform/render/Renderer.h"
#include "platform/render/UiDrawList.h"

namespace vt {

void appendFpsOverlay(UiDrawList& out, const RenderStats& stats, Vec2 screen);
// Block-letter text as quads (stb_easy_font), pixel size `scale` per font unit.
void appendDebugText(UiDrawList& out, float x, float y, const char* text, Color color, float scale);

}  // namespace vt
