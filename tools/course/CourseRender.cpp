/*
 * Draws a level's course into one long picture and offers the picture operations that build a
 * sheet from several. renderCourse wraps the level in a small scene, lets it settle, freezes time,
 * fits the camera to the course's bounds and copies one captured frame per tile into the output.
 * The helpers after it work on plain RGBA pixels and need no engine: wrap cuts a long picture into
 * strips, stack scales pictures to a common width and piles them up. Pixels are four bytes each,
 * in rows without padding, and all the index arithmetic relies on that.
 */
#include "CourseRender.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>

#include "CourseBounds.h"
#include "HeadlessWorld.h"
#include "LevelFiles.h"
#include "WindowModule.h"
#include "backends.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/WindowOptions.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiSystem.h"

namespace tools {
namespace {

using vt::Json;

// The world around the level: camera, sun, sky, a label and the bike at its spawn.
Json courseScene(const Json& level, const std::string& label) {
    Json sky = {{"shader", "sky"},
                {"colors",
                 {{"top", "#3d6fcf"},
                  {"horizon", "#d9ecf5"},
                  {"bottom", "#5f7f45"},
                  {"hills", "#5e8c4c"},
                  {"clouds", "#ffffff"},
                  {"sun", "#fff6d8"}}},
                {"floats", {{"hillHeight", 0.0}, {"cloudCover", 0.3}}}};
    Json objects = Json::array();
    // The position and orthographicSize are placeholders that renderCourse replaces once the
    // bounds are known. The depth is final: from z -80, looking along +z, the planes at 1 and 300
    // show z from -79 to 220. The extra braces round a lone component keep "components" a JSON
    // array instead of an object.
    objects.push_back({{"name", "Course Camera"},
                       {"tag", "MainCamera"},
                       {"position", {0, 0, -80}},
                       {"components",
                        {{{"type", "Camera"},
                          {"orthographic", true},
                          {"orthographicSize", 10},
                          {"nearClipPlane", 1},
                          {"farClipPlane", 300}}}}});
    objects.push_back({{"name", "Sun"},
                       {"rotation", {40, -25, 0}},
                       {"components", {{{"type", "Light"}, {"lightType", "directional"}, {"intensity", 1.1}}}}});
    objects.push_back(
        {{"name", "Sky"}, {"components", {{{"type", "Sky"}, {"skybox", sky}, {"fog", false}, {"shadowDistance", 0}}}}});
    // The bike's template reaches into the HUD for its buttons and boost bar.
    objects.push_back({{"name", "HUD"},
                       {"layer", "UI"},
                       {"components", {{{"type", "Canvas"}}}},
                       {"children",
                        {{{"name", "Mobile Buttons"}},
                         {{"name", "Boost Bar"}, {"children", {{{"name", "Fill"}}}}},
                         {{"name", "Label"},
                          {"components",
                           {{{"type", "RectTransform"},
                             {"anchor", "topLeft"},
                             {"anchoredPosition", {24, 14}},
                             {"sizeDelta", {600, 48}}},
                            {{"type", "Text"}, {"text", label}, {"fontSize", 30}, {"color", "#1c2430"}}}}}}}});
    objects.push_back({{"template", "templates/bike0.json"}, {"name", "Bike"}, {"position", {0, 0, 0}}});
    objects.push_back(level);
    return {{"name", "course"}, {"objects", objects}};
}

}  // namespace

// On failure error holds the reason, but out may already be sized and partly filled if a later
// tile could not be captured, so use it only after true.
bool renderCourse(const std::string& levelFile, const CourseOptions& options, Picture& out, std::string& error) {
    Json level;
    if (!levelEntry(levelFile, options.contentDir, level, error)) return false;
    // Declared before the engine, so the directory is still there while the engine shuts down.
    TempDir data;
    app::Options o;
    o.dataDir = data.path();
    o.contentDir = contentRoot(options.contentDir);
    vt::EngineConfig cfg;
    cfg.contentDir = o.contentDir;
    vt::Engine engine(cfg);
    if (!engine.projectError().empty()) {
        error = engine.projectError();
        return false;
    }
    if (!app::installCommonServices(engine, o, error)) return false;
    // A scripted input with no script: nothing is pressed, so the bike stays without a rider's
    // commands.
    engine.provide<vt::Input>(std::make_shared<vt::ScriptedInput>());
    auto ui = std::make_shared<vt::UiSystem>(engine);
    engine.provide<vt::UiSystem>(ui);
    vt::WindowOptions w;
    w.title = "Vantrel course";
    w.width = options.tileWidth;
    w.height = options.height;
    w.vsync = false;
    w.resizable = false;
    w.hidden = true;
    std::string windowError;
    const vt::WindowModule* window = app::windowModule(windowError);
    if (!window) {
        error = "no window: " + windowError;
        return false;
    }
    auto renderer = window->createRenderer(engine, w, windowError);
    if (!renderer) {
        error = "no GL context (try SDL_VIDEODRIVER=offscreen): " + windowError;
        return false;
    }
    engine.provide<vt::Renderer>(renderer).addUiSource(*ui);
    if (options.colliders) {
        auto* physics = engine.service<vt::PhysicsWorld>();
        // The source keeps a plain pointer to the physics service, so it must not be called once
        // the engine has let that service go.
        renderer->addDebugLineSource([physics](std::vector<vt::DebugLineSegment>& lines) {
            physics->forEachDebugLine([&lines](const vt::DebugLine& l) { lines.push_back({l.from, l.to, l.color}); });
        });
        renderer->setDebugView(true);
    }
    engine.provide<vt::Audio>(vt::Audio::createSilent(engine));

    const std::string label = options.label.empty() ? levelName(levelFile) : options.label;
    if (!engine.scenes().loadJsonNow(courseScene(level, label), levelFile, &error)) return false;
    // One physics step places the colliders (and settles the bike on its wheels); then time stands
    // still while the tiles are drawn.
    for (int i = 0; i < 3; ++i) engine.frame(engine.time().fixedDeltaTime());
    engine.time().setTimeScale(0);
    // The whole length; in height, from a little under the lowest surface to the highest top (the
    // ground's underside, often far down, is not worth the picture's height).
    const CourseBounds cb = courseBounds(engine);
    Box2 b = cb.all;
    // Cuts a deep underside, then stretches the top if the course is too flat. With solids from
    // -50 to 14, lowestTop at 2 and a minimum height of 24, y0 becomes max(-50, -2) = -2 and y1
    // becomes max(14, 22) = 22.
    b.y0 = std::max(b.y0, cb.lowestTop - 4.0f);
    b.y1 = std::max(b.y1, b.y0 + options.minimumHeight);
    if (b.empty()) {
        error = levelFile + ": nothing solid to draw";
        return false;
    }
    // Metres added on all four sides, so that the course does not touch the picture's edge. The
    // range -2 to 22 above becomes -5 to 25.
    const float margin = 3;
    b.x0 -= margin;
    b.x1 += margin;
    b.y0 -= margin;
    b.y1 += margin;
    vt::GameObject* camObj = engine.world().find("Course Camera");
    auto* cam = camObj ? camObj->getComponent<vt::Camera>() : nullptr;
    if (!cam) {
        error = "the course camera is missing";
        return false;
    }
    // orthographicSize is half the visible height, so the full height of the box fills the
    // picture.
    cam->orthographicSize = (b.y1 - b.y0) / 2;
    // The scale comes from the height alone and holds for x too. For 30 m on 360 pixels it is 1/12
    // m per pixel, so a 1200-pixel tile spans 100 m. A box 245 m long then needs 3 tiles, and the
    // picture is about 2940 pixels wide instead of the full 3600.
    const float metresPerPixel = (b.y1 - b.y0) / static_cast<float>(options.height);
    const float tileMetres = metresPerPixel * static_cast<float>(options.tileWidth);
    const int tiles = std::max(1, static_cast<int>(std::ceil((b.x1 - b.x0) / tileMetres)));
    const int totalWidth =
        std::min(tiles * options.tileWidth, static_cast<int>(std::ceil((b.x1 - b.x0) / metresPerPixel)));
    out.width = totalWidth;
    out.height = options.height;
    out.rgba.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    vt::GameObject* labelObj = engine.world().find("HUD/Label");
    for (int t = 0; t < tiles; ++t) {
        // The camera sits at a tile's centre, hence the half. With x0 at -10 and 100 m tiles the
        // centres are 40, 140 and 240, so each tile starts where the one before it ends.
        const float cx = b.x0 + tileMetres * (static_cast<float>(t) + 0.5f);
        camObj->transform().setPosition({cx, (b.y0 + b.y1) / 2, -80});
        // The label is fixed to the screen, so it would show up again in each tile if it stayed
        // on.
        if (labelObj) labelObj->setActive(t == 0);
        // The capture must follow a frame drawn after the camera moved, or it would show the
        // previous tile.
        engine.frame(1.0f / 60.0f);
        std::vector<std::uint8_t> px;
        int pw = 0, ph = 0;
        if (!renderer->capturePixels(px, pw, ph, error)) return false;
        const int x0 = t * options.tileWidth;
        // The limits clip the last tile at the picture's right edge and keep the copy inside the
        // output if the captured size differs from the one asked for.
        for (int y = 0; y < std::min(ph, out.height); ++y)
            for (int x = 0; x < pw && x0 + x < out.width; ++x)
                std::copy_n(&px[(static_cast<std::size_t>(y) * pw + x) * 4], 4,
                            &out.rgba[(static_cast<std::size_t>(y) * out.width + x0 + x) * 4]);
    }
    return true;
}

// Each output pixel is the average of the block of source pixels it covers. A width of zero or
// less, in the source or asked for, gives an empty picture.
Picture scaleToWidth(const Picture& in, int width) {
    Picture out;
    if (in.width <= 0 || width <= 0) return out;
    // Source pixels per output pixel. From 1000 to 400 wide it is 2.5: output column 0 averages
    // source columns 0 and 1, column 1 averages 2 to 4. When enlarging, the blocks would be empty,
    // so sx1 and sy1 are at least one past the start and source pixels repeat.
    const double s = static_cast<double>(in.width) / width;
    out.width = width;
    out.height = std::max(1, static_cast<int>(std::lround(in.height / s)));
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const int sx0 = static_cast<int>(x * s), sx1 = std::max(sx0 + 1, static_cast<int>((x + 1) * s));
            const int sy0 = static_cast<int>(y * s), sy1 = std::max(sy0 + 1, static_cast<int>((y + 1) * s));
            double acc[4] = {0, 0, 0, 0};
            // Counts only pixels inside the source, so a block cut off at the edge is not
            // darkened.
            int n = 0;
            for (int yy = sy0; yy < std::min(sy1, in.height); ++yy)
                for (int xx = sx0; xx < std::min(sx1, in.width); ++xx, ++n)
                    for (int c = 0; c < 4; ++c)
                        acc[c] += in.rgba[(static_cast<std::size_t>(yy) * in.width + xx) * 4 + c];
            for (int c = 0; c < 4; ++c)
                out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4 + c] =
                    static_cast<std::uint8_t>(n ? acc[c] / n : 0);
        }
    return out;
}

Picture wrap(const Picture& in, int strips, int gap) {
    if (strips <= 1 || in.width <= 0) return in;
    Picture out;
    // Rounded up so that no column is lost. A width of 2941 in 2 strips gives 1471 per strip, and
    // the last strip has 1470 columns of picture and one left over.
    const int w = (in.width + strips - 1) / strips;
    out.width = w;
    out.height = strips * in.height + (strips - 1) * gap;
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    // Sets every alpha byte to opaque, so the gaps and the last strip's leftover columns come out
    // black instead of transparent.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    for (int k = 0; k < strips; ++k)
        for (int y = 0; y < in.height; ++y)
            for (int x = 0; x < w && k * w + x < in.width; ++x)
                std::copy_n(&in.rgba[(static_cast<std::size_t>(y) * in.width + k * w + x) * 4], 4,
                            &out.rgba[(static_cast<std::size_t>(k * (in.height + gap) + y) * out.width + x) * 4]);
    return out;
}

// The width must exceed twice the gap, or the scaled pictures are empty and only background
// remains.
Picture stack(const std::vector<Picture>& rows, int width, int gap) {
    std::vector<Picture> scaled;
    // Starts with the gap above the first picture; each picture then adds its height and the gap
    // below it. Heights 100 and 80 with a gap of 6 give 6 + 106 + 86 = 198.
    int height = gap;
    for (const Picture& r : rows) {
        scaled.push_back(scaleToWidth(r, width - 2 * gap));
        height += scaled.back().height + gap;
    }
    Picture out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
        out.rgba[i] = 28;
        out.rgba[i + 1] = 32;
        out.rgba[i + 2] = 40;
        out.rgba[i + 3] = 255;
    }
    // Follows the same sum as the height above, so the last picture ends one gap before the
    // bottom.
    int y0 = gap;
    for (const Picture& p : scaled) {
        for (int y = 0; y < p.height; ++y)
            std::copy_n(&p.rgba[static_cast<std::size_t>(y) * p.width * 4], static_cast<std::size_t>(p.width) * 4,
                        &out.rgba[(static_cast<std::size_t>(y0 + y) * width + gap) * 4]);
        y0 += p.height + gap;
    }
    return out;
}

bool writePicture(const std::string& path, const Picture& p, std::string& error) {
    return vt::Renderer::writePng(path, p.rgba, p.width, p.height, error);
}

bool readPicture(const std::string& path, Picture& p, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, which is why the size
    // below uses 4 and not n. The buffer belongs to stb, so it is copied and then freed. On
    // failure p is left as it was.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        error = path + ": cannot be read as a picture";
        return false;
    }
    p.width = w;
    p.height = h;
    p.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace tools
