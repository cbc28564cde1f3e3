#pragma once
// Materials: how a surface looks. A material is a shared asset; renderers hold references, so
// changing a shared material changes every renderer that uses it, while MeshRenderer::material(i)
// gives a renderer its own copy first (the checkpoint marker turning green alone).
//
// Scene JSON: a file under content/ ("materials/pipe_glass" = content/materials/pipe_glass.json)
// or an inline object:
//   {"color": "#e5533d", "smoothness": 0.6}
//   {"color": "#7ccf6a", "texture": {"pattern": "stripes", "count": 6, "colors": ["#ffffff", "#dfe8d0"]},
//    "tiling": [0.25, 0.25]}
//   {"color": [0.6, 0.85, 1, 0.35], "blend": "transparent"}
//   {"shader": "sky", "colors": {"top": "#2d6cc8", "horizon": "#cfe6ff", "bottom": "#90a890"}}
// Keys: name, shader ("lit" default, "unlit", "sky"), color, emission, smoothness (0..1),
// blend ("opaque", "transparent", "additive"), doubleSided, texture, tiling, offset, colors {},
// floats {} (named shader values, e.g. the sky's).
#include <map>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"
#include "platform/scene/FieldCodec.h"

namespace vt {

enum class BlendMode { Opaque, Transparent, Additive };

class Material {
public:
    std::string name;
    std::string shader = "lit";
    Color color{1, 1, 1, 1};
    Color emission{0, 0, 0, 1};  // added light, rgb (signal lights, flames)
    float smoothness = 0.15f;    // 0 = matte, 1 = glossy
    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;
    TextureRef texture;  // null = plain colour
    Vec2 mainTextureOffset{0, 0};
    Vec2 mainTextureScale{1, 1};  // "tiling"

    // Named shader values ("top", "horizon" of a sky).
    void setColor(const std::string& key, Color c) { colors_[key] = c; }
    Color getColor(const std::string& key, Color fallback) const;
    void setFloat(const std::string& key, float v) { floats_[key] = v; }
    float getFloat(const std::string& key, float fallback) const;
    bool hasProperty(const std::string& key) const { return colors_.count(key) || floats_.count(key); }

    bool transparent() const { return blend != BlendMode::Opaque; }
    // The library path this material came from, empty for inline or copied ones.
    const std::string& sourcePath() const { return sourcePath_; }

    std::shared_ptr<Material> clone() const;
    Json toJson() const;
    // Null with `error` on a bad description.
    static std::shared_ptr<Material> fromJson(const Json& j, std::string& error);

private:
    friend class MaterialLibrary;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::string sourcePath_;
};

using MaterialRef = std::shared_ptr<Material>;

// Loads material files from content/ once and hands out the shared instance.
class MaterialLibrary {
public:
    // "materials/x" (".json" optional), or null with `error`.
    static MaterialRef load(const std::string& path, std::string& error);
    // Path or inline object, as scene fields give it.
    static MaterialRef get(const Json& j, std::string& error);
    // The look used where a renderer has no material.
    static MaterialRef fallback();
};

template <>
struct FieldCodec<MaterialRef> {
    static const char* typeName() { return "material"; }
    static FieldError read(const Json& j, MaterialRef& v, RefContext&);
    static Json write(const MaterialRef& v, const RefContext&);
};

}  // namespace vt
