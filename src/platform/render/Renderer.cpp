/*
 * Holds the work that doesn't depend on a drawing backend: collecting UI, saving pictures,
 * gathering debug lines and timing frames. A backend supplies the pixels through capturePixels,
 * and saveScreenshot hands them to writePng. tickClock writes the frame rate into the same stats
 * that buildUi passes to the overlay, so the overlay shows the latest tick.
 */
#include "platform/render/Renderer.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/loop/Engine.h"
#include "platform/render/FpsOverlay.h"

namespace vt {

Renderer::Renderer(Engine& engine) : engine_(engine) {}
Renderer::~Renderer() = default;

// Adding a source twice keeps its first place. Only the pointer is stored, so a source must be
// removed before it is destroyed.
void Renderer::addUiSource(UiDrawSource& s) {
    if (std::find(uiSources_.begin(), uiSources_.end(), &s) == uiSources_.end()) uiSources_.push_back(&s);
}

void Renderer::removeUiSource(UiDrawSource& s) { std::erase(uiSources_, &s); }

void Renderer::buildUi(UiDrawList& out) {
    out.clear();
    // A source may remove itself while building (a canvas destroyed by a button): iterate a copy.
    std::vector<UiDrawSource*> sources = uiSources_;
    // The second lookup skips a source that an earlier one removed during this pass; one added
    // meanwhile waits for the next pass.
    for (UiDrawSource* s : sources)
        if (std::find(uiSources_.begin(), uiSources_.end(), s) != uiSources_.end()) s->buildUi(out, *this);
    // Appended last, to lie over the other UI; its quads are included in the count below.
    if (fpsOverlay_) appendFpsOverlay(out, stats_, screenSize());
    stats_.uiQuads = static_cast<int>(out.quads.size());
}

bool Renderer::saveScreenshot(const std::string& path, std::string& error) {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    if (!capturePixels(px, w, h, error)) return false;
    return writePng(path, px, w, h, error);
}

bool Renderer::writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int w, int h,
                        std::string& error) {
    // The product is computed as size_t, since large dimensions could overflow int.
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        error = "no pixels to write";
        return false;
    }
    // Encoded in memory and written with every write checked: the library's own file writer
    // reports success on a full disk.
    std::vector<unsigned char> png;
    auto append = [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(ctx);
        out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), w * 4) || png.empty()) {
        error = "can't encode '" + path + "'";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Closing flushes buffered bytes and can itself fail. It stands before "&& ok" so that the
    // file is closed even after a failed write.
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        error = "can't write '" + path + "' (disk full?)";
        // No half picture left behind (a regular file only: never a device such as /dev/full).
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
        return false;
    }
    return true;
}

void Renderer::collectDebugLines(std::vector<DebugLineSegment>& out) {
    out.clear();
    if (!debugView_) return;
    for (auto& source : debugSources_) source(out);
}

void Renderer::tickClock() {
    auto now = std::chrono::steady_clock::now();
    // A zero time point means no earlier tick: the first call only stores the time.
    if (last_.time_since_epoch().count() != 0) {
        float ms = std::chrono::duration<float, std::milli>(now - last_).count();
        // Moves a tenth of the way to each new time: from 16 ms, one frame of 26 ms gives 17. The
        // first measurement is taken whole.
        smoothedMs_ = smoothedMs_ <= 0 ? ms : smoothedMs_ + (ms - smoothedMs_) * 0.1f;
        stats_.frameMs = smoothedMs_;
        frameTimes_.add(ms);
        stats_.fps = smoothedMs_ > 0 ? 1000.0f / smoothedMs_ : 0;
    }
    last_ = now;
}

}  // namespace vt
