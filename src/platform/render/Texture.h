#pragma once
// Texture sources for materials: procedural patterns (stripes, checker, noise, gradient, dots) or an
// image file under content/. Pixels are made on the CPU, so any backend (and a test) can use them.
//   {"pattern": "stripes", "count": 8, "width": 0.5, "angle": 0, "colors": ["#ffffff", "#d8d8d8"]}
//   {"pattern": "checker", "count": 8}
//   {"pattern": "noise", "scale": 6, "octaves": 4, "seed": 3}
//   {"pattern": "gradient", "angle": 90}
//   "textures/logo.png"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/FieldCodec.h"

namespace vt {

class Texture {
public:
    std::string pattern;  // "stripes", "checker", "noise", "gradient", "dots", "image"
    std::string file;     // for "image"
    Color colorA{1, 1, 1, 1};
    Color colorB{0.82f, 0.82f, 0.82f, 1};
    float count = 8;     // stripes or cells across the texture
    float width = 0.5f;  // stripe / dot share
    float angle = 0;     // degrees, stripes and gradient
    float scale = 6;     // noise frequency
    int octaves = 4;
    int seed = 0;
    int size = 128;      // pixels per side for patterns
    bool smooth = true;  // filtered, or crisp nearest-pixel

    // A stable text that identifies the pixels (backends cache uploads by it).
    const std::string& key() const { return key_; }
    // RGBA8 rows top to bottom; false with `error` if an image file can't be read.
    bool pixels(std::vector<std::uint8_t>& out, int& width, int& height, std::string& error) const;

    Json toJson() const { return source_; }
    // Changes whenever the pattern code is rebuilt, so pixels kept on disk by an older build are
    // never taken for this one's.
    static const char* patternsVersion();
    static std::shared_ptr<const Texture> fromJson(const Json& j, std::string& error);

private:
    std::string key_;
    Json source_;
};

using TextureRef = std::shared_ptr<const Texture>;

}  // namespace vt
