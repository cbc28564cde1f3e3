/*
 * Builds meshes from JSON: named shapes, shapes with parameters, and mesh files made of raw
 * vertices, parts or both. MeshLibrary::get looks in the cache and otherwise calls build, which
 * picks between buildShape, loadFile and buildFileObject. The parts of a file lead back to
 * buildShape and loadFile, with a depth count limiting the nesting, and Mesh::append merges the
 * pieces into one mesh. Errors come back as null with a text that gains the part number and file
 * path on its way up.
 */
#include "platform/render/MeshLibrary.h"

#include <fstream>
#include <map>
#include <mutex>

#include "platform/core/FileRead.h"
#include "platform/core/JsonNumbers.h"
#include "platform/render/ContentDir.h"
#include "platform/render/JsonColor.h"
#include "platform/render/MeshShapes.h"

namespace vt {

namespace {

// Weak references: the cache shares a mesh while someone uses it but does not keep it alive. Once
// the last user lets go, the next request builds it again.
struct Cache {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<const Mesh>> byKey;
};
Cache& cache() {
    static Cache c;
    return c;
}

FieldError readColor(const Json& j, Color& c) { return readJsonColor(j, c); }

// Fills n consecutive floats, so callers pass the address of a vector's x and rely on y and z
// following it. On failure the earlier entries may already have been written, so the result must
// not be used.
bool readVec(const Json& j, float* out, int n) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) return false;
        out[i] = j[static_cast<size_t>(i)].get<float>();
    }
    return true;
}

// Reads the parameters of one shape, rejecting unknown keys so typos are found at load time.
class Params {
public:
    // Keeps references to the JSON and the error text, so both must outlive this object.
    Params(const Json& j, std::string& error) : j_(j), error_(error) {}

    // Like the other readers, it notes the key as known, and on a bad value records an error and
    // returns the default. The caller can thus read on without checking each value and ask
    // finish() once at the end. A radius of 0 is below the default minimum, so it is reported and
    // the default radius is returned.
    float number(const char* key, float def, float minimum = 1e-6f) {
        used_.push_back(key);
        auto it = j_.find(key);
        if (it == j_.end()) return def;
        if (!it->is_number()) return fail(std::string(key) + ": expected a number"), def;
        float v = it->get<float>();
        if (v < minimum) return fail(std::string(key) + ": must be at least " + std::to_string(minimum)), def;
        return v;
    }
    int integer(const char* key, int def, int minimum, int maximum) {
        used_.push_back(key);
        auto it = j_.find(key);
        if (it == j_.end()) return def;
        // A number written as 12.0 is a float to the JSON library and is refused here.
        if (!it->is_number_integer()) return fail(std::string(key) + ": expected an integer"), def;
        int v = 0;
        if (!jsonToInt(*it, minimum, maximum, v))
            return fail(std::string(key) + ": must be " + std::to_string(minimum) + ".." + std::to_string(maximum)),
                   def;
        return v;
    }
    bool flag(const char* key, bool def) {
        used_.push_back(key);
        auto it = j_.find(key);
        if (it == j_.end()) return def;
        if (!it->is_boolean()) return fail(std::string(key) + ": expected true or false"), def;
        return it->get<bool>();
    }
    Vec3 vec3(const char* key, Vec3 def) {
        used_.push_back(key);
        auto it = j_.find(key);
        if (it == j_.end()) return def;
        Vec3 v;
        if (!readVec(*it, &v.x, 3)) return fail(std::string(key) + ": expected [x, y, z]"), def;
        // Each size must be above zero; a single zero or negative side rejects the whole vector.
        if (v.x <= 0 || v.y <= 0 || v.z <= 0) return fail(std::string(key) + ": sizes must be positive"), def;
        return v;
    }
    Vec2 vec2(const char* key, Vec2 def) {
        used_.push_back(key);
        auto it = j_.find(key);
        if (it == j_.end()) return def;
        Vec2 v;
        if (!readVec(*it, &v.x, 2)) return fail(std::string(key) + ": expected [x, y]"), def;
        if (v.x <= 0 || v.y <= 0) return fail(std::string(key) + ": sizes must be positive"), def;
        return v;
    }
    shapes::Axis axis(shapes::Axis def) {
        used_.push_back("axis");
        auto it = j_.find("axis");
        if (it == j_.end()) return def;
        // A value that is not a string matches none of the three letters and ends in the error
        // below.
        std::string a = it->is_string() ? it->get<std::string>() : "";
        if (a == "x") return shapes::Axis::X;
        if (a == "y") return shapes::Axis::Y;
        if (a == "z") return shapes::Axis::Z;
        fail("axis: expected \"x\", \"y\" or \"z\"");
        return def;
    }
    // Unlike the other readers it has no default: a missing list is an error. With fewer than
    // three points the short list is still returned, so the caller has to look at the error before
    // using it.
    std::vector<Vec2> points(const char* key) {
        used_.push_back(key);
        std::vector<Vec2> out;
        auto it = j_.find(key);
        if (it == j_.end() || !it->is_array())
            return fail(std::string(key) + ": expected a list of [x, y] points"), out;
        for (const Json& p : *it) {
            Vec2 v;
            if (!readVec(p, &v.x, 2)) return fail(std::string(key) + ": expected [x, y] points"), std::vector<Vec2>{};
            out.push_back(v);
        }
        if (out.size() < 3) fail(std::string(key) + ": an outline needs at least 3 points");
        return out;
    }
    void allow(const char* key) { used_.push_back(key); }
    // Call it after all the readers, because a key nobody has asked for by then counts as unknown.
    // An earlier error is reported ahead of an unknown key.
    bool finish() {
        if (!error_.empty()) return false;
        for (auto& [k, v] : j_.items())
            if (std::find(used_.begin(), used_.end(), k) == used_.end()) {
                error_ = "unknown mesh parameter '" + k + "'";
                return false;
            }
        return true;
    }

private:
    void fail(std::string e) {
        // The first error is kept; later ones do not overwrite it.
        if (error_.empty()) error_ = std::move(e);
    }
    const Json& j_;
    std::string& error_;
    std::vector<std::string> used_;
};

std::shared_ptr<Mesh> buildShape(const std::string& shape, const Json& j, std::string& error) {
    Params p(j, error);
    // The shape's own name sits in the same object as its parameters, so it must be marked as
    // known or finish() would reject it.
    p.allow("shape");
    std::shared_ptr<Mesh> m;
    if (shape == "box" || shape == "cube") {
        m = shapes::box(p.vec3("size", {1, 1, 1}));
    } else if (shape == "wedge" || shape == "ramp") {
        m = shapes::wedge(p.vec3("size", {1, 1, 1}));
    } else if (shape == "cylinder") {
        float r = p.number("radius", 0.5f), h = p.number("height", 1);
        int s = p.integer("segments", 12, 3, 128);
        // Read before the call because C++ does not fix the order in which arguments are
        // evaluated. With a single read left in the call, the order of the reads, and so the error
        // that is kept, stays the same.
        auto ax = p.axis(shapes::Axis::Y);
        m = shapes::cylinder(r, h, s, ax, p.flag("smooth", true));
    } else if (shape == "cone") {
        float r = p.number("radius", 0.5f), h = p.number("height", 1);
        int s = p.integer("segments", 10, 3, 128);
        m = shapes::cone(r, h, s, p.axis(shapes::Axis::Y));
    } else if (shape == "sphere") {
        float r = p.number("radius", 0.5f);
        int s = p.integer("segments", 10, 3, 128), rings = p.integer("rings", 6, 2, 128);
        m = shapes::sphere(r, s, rings, p.flag("smooth", false));
    } else if (shape == "capsule") {
        float r = p.number("radius", 0.5f), h = p.number("height", 2);
        int s = p.integer("segments", 10, 3, 128);
        m = shapes::capsule(r, h, s, p.axis(shapes::Axis::Y));
    } else if (shape == "torus") {
        float r = p.number("radius", 0.5f), t = p.number("tube", 0.15f);
        int s = p.integer("segments", 20, 3, 128), sides = p.integer("sides", 8, 3, 64);
        auto ax = p.axis(shapes::Axis::Z);
        m = shapes::torus(r, t, s, sides, ax, p.flag("smooth", true));
    } else if (shape == "plane") {
        Vec2 size = p.vec2("size", {10, 10});
        m = shapes::plane(size, p.integer("subdivisions", 1, 1, 256));
    } else if (shape == "extrude") {
        std::vector<Vec2> pts = p.points("points");
        float depth = p.number("depth", 4);
        // Bad input makes the outline empty or too short, so it is not handed on. The other shapes
        // are built even after an error, from default values, and finish() then discards them.
        if (error.empty()) m = shapes::extrude(pts, depth);
    } else {
        error = "unknown shape '" + shape + "'";
        return nullptr;
    }
    if (!p.finish()) return nullptr;
    return m;
}

// Declared ahead because loadFile and buildFileObject call each other when a part names another
// mesh file.
std::shared_ptr<Mesh> loadFile(const std::string& path, std::string& error, int depth);

// Raw vertices go into the result first, then the parts are appended in list order. Both may be
// present and may share submesh numbers, in which case their triangles end up in the same submesh.
std::shared_ptr<Mesh> buildFileObject(const Json& j, std::string& error, int depth) {
    if (!j.is_object()) {
        error = "a mesh file must hold an object";
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    for (auto& [k, v] : j.items())
        if (k != "parts" && k != "vertices" && k != "uvs" && k != "normals" && k != "colors" && k != "triangles" &&
            k != "submeshes" && k != "name") {
            error = "unknown mesh file key '" + k + "'";
            return nullptr;
        }
    if (auto it = j.find("vertices"); it != j.end()) {
        // A staging mesh: the vertices are collected and checked here before anything reaches the
        // result.
        Mesh raw;
        if (!it->is_array()) return error = "vertices: expected a list of [x, y, z]", nullptr;
        for (const Json& p : *it) {
            Vec3 v;
            if (!readVec(p, &v.x, 3)) return error = "vertices: expected [x, y, z] entries", nullptr;
            raw.positions.push_back(v);
        }
        if (auto uv = j.find("uvs"); uv != j.end()) {
            for (const Json& p : *uv) {
                Vec2 v;
                if (!readVec(p, &v.x, 2)) return error = "uvs: expected [u, v] entries", nullptr;
                raw.uvs.push_back(v);
            }
        }
        if (auto cs = j.find("colors"); cs != j.end()) {
            for (const Json& p : *cs) {
                Color c;
                if (auto e = readColor(p, c)) return error = "colors: " + *e, nullptr;
                raw.colors.push_back(c);
            }
        }
        auto readIndices = [&](const Json& list, std::vector<std::uint32_t>& out) {
            if (!list.is_array()) return false;
            for (const Json& i : list) {
                // The sign is tested before the cast, since -1 would otherwise turn into a huge
                // unsigned index.
                if (!i.is_number_integer() || i.get<long long>() < 0) return false;
                out.push_back(static_cast<std::uint32_t>(i.get<long long>()));
            }
            return true;
        };
        // If both keys are present, "triangles" wins and "submeshes" is not read.
        if (auto t = j.find("triangles"); t != j.end()) {
            raw.submeshes.emplace_back();
            if (!readIndices(*t, raw.submeshes.back())) return error = "triangles: expected vertex indices", nullptr;
        } else if (auto s = j.find("submeshes"); s != j.end() && s->is_array()) {
            for (const Json& list : *s) {
                raw.submeshes.emplace_back();
                if (!readIndices(list, raw.submeshes.back()))
                    return error = "submeshes: expected lists of vertex indices", nullptr;
            }
        } else {
            return error = "vertices need \"triangles\" or \"submeshes\"", nullptr;
        }
        // validate() wants one coordinate per vertex, so a file without any gets zeros.
        if (raw.uvs.empty()) raw.uvs.assign(raw.positions.size(), Vec2{});
        // Flat normals: every triangle gets its own corners (the low-poly look), unless given.
        if (auto n = j.find("normals"); n != j.end()) {
            for (const Json& p : *n) {
                Vec3 v;
                if (!readVec(p, &v.x, 3)) return error = "normals: expected [x, y, z] entries", nullptr;
                raw.normals.push_back(v.normalized());
            }
        } else {
            // A square of 4 vertices and 2 triangles becomes 6 vertices here, because corners with
            // different face normals cannot be shared.
            Mesh flat;
            flat.submeshes.resize(raw.submeshes.size());
            for (std::size_t s = 0; s < raw.submeshes.size(); ++s) {
                const auto& idx = raw.submeshes[s];
                if (idx.size() % 3 != 0)
                    return error = "submesh " + std::to_string(s) + ": index count is not a multiple of 3", nullptr;
                for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
                    // The indices are used to look up positions just below, long before validate()
                    // runs, so they have to be checked here.
                    for (int k = 0; k < 3; ++k)
                        if (idx[i + static_cast<size_t>(k)] >= raw.positions.size())
                            return error = "submesh " + std::to_string(s) + ": index out of range", nullptr;
                    Vec3 a = raw.positions[idx[i]], b = raw.positions[idx[i + 1]], c = raw.positions[idx[i + 2]];
                    // The corner order decides which way the normal points: (0,0,0), (1,0,0),
                    // (0,1,0) gives (0,0,1), and swapping the last two gives (0,0,-1).
                    Vec3 nn = cross(b - a, c - a).normalized();
                    for (int k = 0; k < 3; ++k) {
                        std::uint32_t vi = idx[i + static_cast<size_t>(k)];
                        flat.positions.push_back(raw.positions[vi]);
                        flat.normals.push_back(nn);
                        flat.uvs.push_back(vi < raw.uvs.size() ? raw.uvs[vi] : Vec2{});
                        // Colours are copied only if the file has some, so an uncoloured mesh
                        // keeps an empty array, which stands for white.
                        if (!raw.colors.empty())
                            flat.colors.push_back(vi < raw.colors.size() ? raw.colors[vi] : Color{});
                        flat.submeshes[s].push_back(static_cast<std::uint32_t>(flat.positions.size() - 1));
                    }
                }
            }
            raw = std::move(flat);
            // All three corners carry the face normal, so the last one does too, as the flag
            // requires.
            raw.faceted = true;
        }
        // Must come before the append, which adds an offset to the indices without a range check.
        // For files with their own normals, this is also where wrong array lengths and bad indices
        // are caught.
        if (std::string e = raw.validate(); !e.empty()) return error = e, nullptr;
        for (std::size_t s = 0; s < raw.submeshes.size(); ++s) {
            // append puts all submeshes of its source into one target, so each goes in through a
            // copy that holds just that one. Every copy brings the full vertex list: 2 submeshes
            // over 100 vertices give 200 vertices.
            Mesh one = raw;
            one.submeshes = {raw.submeshes[s]};
            mesh->append(one, Mat4{}, static_cast<int>(s));
        }
    }
    if (auto parts = j.find("parts"); parts != j.end()) {
        if (!parts->is_array()) return error = "parts: expected a list", nullptr;
        for (std::size_t i = 0; i < parts->size(); ++i) {
            const Json& part = (*parts)[i];
            std::string where = "parts[" + std::to_string(i) + "]: ";
            if (!part.is_object()) return error = where + "expected an object", nullptr;
            // A copy to strip: placement keys are erased as they are read, leaving the shape's own
            // parameters. buildShape refuses keys it does not know, so one left behind would fail
            // the part.
            Json shape = part;
            Vec3 pos{}, rot{}, scl{1, 1, 1};
            int submesh = 0;
            Color tint;
            bool tinted = false;
            for (const char* key : {"position", "rotation", "scale"}) {
                auto it = shape.find(key);
                if (it == shape.end()) continue;
                // The first letter tells the three keys apart. An absent key keeps its start
                // value: no offset, no rotation, scale 1.
                Vec3& dst = key[0] == 'p' ? pos : (key[0] == 'r' ? rot : scl);
                if (!readVec(*it, &dst.x, 3)) return error = where + key + ": expected [x, y, z]", nullptr;
                shape.erase(key);
            }
            if (auto it = shape.find("submesh"); it != shape.end()) {
                if (!jsonToInt(*it, 0, 15, submesh)) return error = where + "submesh: expected 0..15", nullptr;
                shape.erase("submesh");
            }
            if (auto it = shape.find("color"); it != shape.end()) {
                if (auto e = readColor(*it, tint)) return error = where + "color: " + *e, nullptr;
                tinted = true;
                shape.erase("color");
            }
            std::shared_ptr<Mesh> piece;
            std::string e;
            if (auto it = shape.find("mesh"); it != shape.end()) {
                // With the placement keys gone, "mesh" must be the one key left; shape parameters
                // would have no effect on a loaded file.
                if (!it->is_string() || shape.size() != 1)
                    return error = where + "\"mesh\" takes a file path and nothing else", nullptr;
                // Stops files that include each other in a circle. The outermost file has depth 0
                // and each nested one adds 1, so a "mesh" part inside a file at depth 9 is
                // refused.
                if (depth > 8) return error = where + "mesh files nest too deep", nullptr;
                piece = loadFile(it->get<std::string>(), e, depth + 1);
            } else if (auto s = shape.find("shape"); s != shape.end() && s->is_string()) {
                piece = buildShape(s->get<std::string>(), shape, e);
            } else {
                return error = where + "expected \"shape\" or \"mesh\"", nullptr;
            }
            // Prefixes pile up through nested files, as in "parts[1]: meshes/wheel.json: parts[0]:
            // expected an object".
            if (!piece) return error = where + e, nullptr;
            Mat4 m = Mat4::trs(pos, Quat::euler(rot), scl);
            // A part keeps its own submesh layout offset by its submesh number.
            for (std::size_t s = 0; s < piece->submeshes.size(); ++s) {
                Mesh one = *piece;
                one.submeshes = {piece->submeshes[s]};
                // A two-submesh piece in a part with "submesh": 2 fills submeshes 2 and 3. The
                // tint multiplies the piece's own colours instead of replacing them.
                mesh->append(one, m, submesh + static_cast<int>(s), tinted ? &tint : nullptr);
            }
        }
    }
    // Reached by a file with neither vertices nor parts, or with empty lists.
    if (mesh->positions.empty()) return error = "mesh has no vertices", nullptr;
    mesh->recalculateBounds();
    return mesh;
}

// Reads the file without consulting the mesh cache, which works on whole descriptions in
// MeshLibrary::get. The depth is passed on unchanged; the caller adds 1 when it goes into a nested
// file.
std::shared_ptr<Mesh> loadFile(const std::string& rel, std::string& error, int depth) {
    std::string path = withJsonExtension(rel);
    std::string full = renderContentDir() + "/" + path;
    std::string why;
    auto j = readJsonFile(full, kMaxContentFileBytes, why);
    if (!j) {
        error = why == "not found" ? "mesh file '" + path + "' not found" : path + ": " + why;
        return nullptr;
    }
    std::string e;
    auto m = buildFileObject(*j, e, depth);
    if (!m) error = path + ": " + e;
    return m;
}

}  // namespace

// The names buildShape compares against, aliases included. A new shape has to be added in both
// places.
const std::vector<std::string>& MeshLibrary::shapeNames() {
    static const std::vector<std::string> names{"box",    "cube",    "wedge", "ramp",  "cylinder", "cone",
                                                "sphere", "capsule", "torus", "plane", "extrude"};
    return names;
}

// Makes a new mesh on each call, which the caller may still change; get() is the shared, read-only
// way in. A slash marks a string as a file path, so "meshes/x" is loaded while "box" is taken as a
// shape name.
std::shared_ptr<Mesh> MeshLibrary::build(const Json& j, std::string& error) {
    std::shared_ptr<Mesh> m;
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.find('/') != std::string::npos)
            m = loadFile(s, error, 0);
        else
            m = buildShape(s, Json::object(), error);
    } else if (j.is_object()) {
        if (auto s = j.find("shape"); s != j.end()) {
            if (!s->is_string()) return error = "shape: expected a name", nullptr;
            m = buildShape(s->get<std::string>(), j, error);
        } else {
            // An object without "shape" is read as the contents of a mesh file written in place.
            m = buildFileObject(j, error, 0);
        }
    } else {
        error = "expected a mesh (shape name, shape object or mesh file path), got " + jsonTypeName(j);
        return nullptr;
    }
    // Keeps the description as given, since the scene codec writes this back instead of the
    // vertices.
    if (m) m->source = j;
    return m;
}

MeshRef MeshLibrary::get(const Json& j, std::string& error) {
    // Files are keyed by their full path so two content trees never share a mesh.
    std::string key = j.dump();
    if (j.is_string() && j.get<std::string>().find('/') != std::string::npos) key = renderContentDir() + "|" + key;
    Cache& c = cache();
    {
        // Released before building, so a slow file does not hold up other lookups. It also lets
        // the lock below be taken on the same mutex, which is not recursive.
        std::lock_guard lock(c.mutex);
        if (auto it = c.byKey.find(key); it != c.byKey.end())
            if (auto m = it->second.lock()) return m;
    }
    auto built = build(j, error);
    if (!built) return nullptr;
    std::lock_guard lock(c.mutex);
    // Overwrites an expired entry for the same key, if there is one.
    c.byKey[key] = built;
    return built;
}

}  // namespace vt
