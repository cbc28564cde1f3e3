/*
 * Reads material descriptions from JSON, writes them back, and shares the ones that come from
 * files. A scene field enters through the codec, which asks MaterialLibrary::get: a string goes on
 * to load and its cache, an object goes straight to Material::fromJson and becomes an instance of
 * its own. A loaded material remembers its path, and the codec writes that path instead of the
 * full description. Failures come back as a null reference with an error text, which load prefixes
 * with the file path.
 */
#include "platform/render/Material.h"

#include <fstream>
#include <mutex>

#include "platform/core/FileRead.h"
#include "platform/render/ContentDir.h"
#include "platform/render/JsonColor.h"

namespace vt {

Color Material::getColor(const std::string& key, Color fallback) const {
    auto it = colors_.find(key);
    return it == colors_.end() ? fallback : it->second;
}

float Material::getFloat(const std::string& key, float fallback) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? fallback : it->second;
}

std::shared_ptr<Material> Material::clone() const {
    auto m = std::make_shared<Material>(*this);
    // Without a path the codec writes the copy out in full, so changes made to it are kept on
    // saving. With the path left in, it would be saved as the unchanged file.
    m->sourcePath_.clear();
    return m;
}

namespace {

const char* blendName(BlendMode b) {
    switch (b) {
        case BlendMode::Transparent:
            return "transparent";
        case BlendMode::Additive:
            return "additive";
        default:
            return "opaque";
    }
}

bool readVec2(const Json& j, Vec2& v) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    v = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

}  // namespace

// Writes keys that fromJson accepts, so the result can be read back. Name, texture and the named
// values are left out when unset.
Json Material::toJson() const {
    Json j = Json::object();
    if (!name.empty()) j["name"] = name;
    j["shader"] = shader;
    j["color"] = colorJson(color);
    j["emission"] = colorJson(emission);
    j["smoothness"] = smoothness;
    j["blend"] = blendName(blend);
    j["doubleSided"] = doubleSided;
    if (texture) j["texture"] = texture->toJson();
    j["tiling"] = Json::array({mainTextureScale.x, mainTextureScale.y});
    j["offset"] = Json::array({mainTextureOffset.x, mainTextureOffset.y});
    if (!colors_.empty()) {
        Json c = Json::object();
        for (auto& [k, v] : colors_) c[k] = colorJson(v);
        j["colors"] = c;
    }
    if (!floats_.empty()) j["floats"] = floats_;
    return j;
}

// Starts from a default material and overwrites what the object names, so absent keys keep their
// defaults. The first bad key ends the read, and the half-filled material is dropped.
std::shared_ptr<Material> Material::fromJson(const Json& j, std::string& error) {
    if (!j.is_object()) {
        error = "expected a material object";
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    for (auto& item : j.items()) {
        // Named, not structured bindings: lambdas below capture them.
        const std::string& k = item.key();
        const Json& v = item.value();
        // Returns nullptr so that a branch can set the error and leave in one statement; the null
        // converts to the shared_ptr result.
        auto fail = [&](const std::string& what) {
            error = k + ": " + what;
            return nullptr;
        };
        if (k == "name") {
            if (!v.is_string()) return fail("expected a string");
            m->name = v.get<std::string>();
        } else if (k == "shader") {
            // Comparing a JSON value of another type with a string gives false, so a number here
            // also ends in this error.
            if (v != "lit" && v != "unlit" && v != "sky") return fail("expected \"lit\", \"unlit\" or \"sky\"");
            m->shader = v.get<std::string>();
        } else if (k == "color") {
            if (auto e = readJsonColor(v, m->color)) return fail(*e);
        } else if (k == "emission") {
            if (auto e = readJsonColor(v, m->emission)) return fail(*e);
        } else if (k == "smoothness") {
            if (!v.is_number()) return fail("expected a number 0..1");
            m->smoothness = clampf(v.get<float>(), 0, 1);
        } else if (k == "blend") {
            if (v == "opaque")
                m->blend = BlendMode::Opaque;
            else if (v == "transparent")
                m->blend = BlendMode::Transparent;
            else if (v == "additive")
                m->blend = BlendMode::Additive;
            else
                return fail("expected \"opaque\", \"transparent\" or \"additive\"");
        } else if (k == "transparent") {
            // A yes/no short form of "blend". Both keys set the same field, so if both are present
            // the one visited later wins.
            if (!v.is_boolean()) return fail("expected true or false");
            m->blend = v.get<bool>() ? BlendMode::Transparent : BlendMode::Opaque;
        } else if (k == "doubleSided") {
            if (!v.is_boolean()) return fail("expected true or false");
            m->doubleSided = v.get<bool>();
        } else if (k == "texture") {
            // An explicit null means the same as no texture: a plain colour.
            if (v.is_null()) continue;
            std::string e;
            m->texture = Texture::fromJson(v, e);
            if (!m->texture) {
                error = e;
                return nullptr;
            }
        } else if (k == "tiling") {
            if (!readVec2(v, m->mainTextureScale)) return fail("expected [x, y]");
        } else if (k == "offset") {
            if (!readVec2(v, m->mainTextureOffset)) return fail("expected [x, y]");
        } else if (k == "colors") {
            if (!v.is_object()) return fail("expected an object of named colours");
            for (auto& [ck, cv] : v.items()) {
                Color c;
                if (auto e = readJsonColor(cv, c)) return fail(ck + ": " + *e);
                m->colors_[ck] = c;
            }
        } else if (k == "floats") {
            if (!v.is_object()) return fail("expected an object of named numbers");
            for (auto& [fk, fv] : v.items()) {
                if (!fv.is_number()) return fail(fk + ": expected a number");
                m->floats_[fk] = fv.get<float>();
            }
        } else {
            // Unknown keys are errors, so a misspelt one shows up at load time instead of being
            // silently ignored.
            error = "unknown material key '" + k + "'";
            return nullptr;
        }
    }
    return m;
}

namespace {
// Weak references let a material die with its last user; the next load of that path then reads the
// file again. Keys are full paths, so after a change of content directory the same relative path
// finds its own entry.
struct Cache {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<Material>> byPath;
};
Cache& cache() {
    static Cache c;
    return c;
}
}  // namespace

MaterialRef MaterialLibrary::load(const std::string& rel, std::string& error) {
    std::string path = withJsonExtension(rel);
    std::string full = renderContentDir() + "/" + path;
    Cache& c = cache();
    {
        // Held for the lookup alone, so reading and parsing a file does not block other loads. An
        // expired entry locks to null and falls through to the file read, which replaces it.
        std::lock_guard lock(c.mutex);
        if (auto it = c.byPath.find(full); it != c.byPath.end())
            if (auto m = it->second.lock()) return m;
    }
    std::string why;
    auto j = readJsonFile(full, kMaxContentFileBytes, why);
    if (!j) {
        error = why == "not found" ? "material file '" + path + "' not found" : path + ": " + why;
        return nullptr;
    }
    std::string e;
    auto m = Material::fromJson(*j, e);
    if (!m) {
        error = path + ": " + e;
        return nullptr;
    }
    // An unnamed material is called after its file: "materials/pipe_glass.json" becomes
    // "pipe_glass". The length test also keeps a bare ".json" from shrinking to nothing.
    if (m->name.empty()) {
        auto slash = rel.find_last_of('/');
        m->name = slash == std::string::npos ? rel : rel.substr(slash + 1);
        if (m->name.size() > 5 && m->name.substr(m->name.size() - 5) == ".json") m->name.resize(m->name.size() - 5);
    }
    // The path as the caller gave it, not the full one, so a saved scene does not depend on where
    // the content directory lies.
    m->sourcePath_ = rel;
    std::lock_guard lock(c.mutex);
    c.byPath[full] = m;
    return m;
}

MaterialRef MaterialLibrary::get(const Json& j, std::string& error) {
    if (j.is_string()) return load(j.get<std::string>(), error);
    if (j.is_object()) return Material::fromJson(j, error);
    error = "expected a material (file path or object), got " + jsonTypeName(j);
    return nullptr;
}

// Built on first use and then shared: each caller gets the same instance, so changing it changes
// the look wherever it is used.
MaterialRef MaterialLibrary::fallback() {
    static MaterialRef m = [] {
        auto x = std::make_shared<Material>();
        x->name = "Default";
        x->color = {0.8f, 0.8f, 0.8f, 1};
        return x;
    }();
    return m;
}

FieldError FieldCodec<MaterialRef>::read(const Json& j, MaterialRef& v, RefContext&) {
    if (j.is_null()) {
        v.reset();
        return {};
    }
    std::string error;
    MaterialRef m = MaterialLibrary::get(j, error);
    if (!m) return error;
    // Assigned after success, so a failed read leaves the field's earlier material in place.
    v = std::move(m);
    return {};
}

Json FieldCodec<MaterialRef>::write(const MaterialRef& v, const RefContext&) {
    if (!v) return nullptr;
    // A library material that nobody turned into a copy is written as its path, so copies share it.
    if (!v->sourcePath().empty()) return v->sourcePath();
    return v->toJson();
}

}  // namespace vt
