/*
 * Turns scene and template JSON into staged GameObjects, and live objects back into JSON. A build
 * makes two passes over one Build: buildObject creates objects and fills them in recursively
 * through applyObjectKeys and applyComponentFields while references are only queued, then
 * resolveRefs assigns those once the objects exist. Objects stay staged until commitStaged, which
 * buildStaged leaves to its caller. The first error stops the build, and its text names the file
 * and JSON path. Copying an object is serialize followed by the same build, so what serialize
 * writes has to stay readable by buildObject.
 */
#include "platform/scene/SceneLoader.h"

#include <filesystem>

#include "platform/core/FileRead.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"

namespace vt {

namespace {

// An object key outside this list fails the build, so a misspelling is not silently ignored.
// "comment" is accepted and has no effect. A new key needs an entry here and a branch in
// applyObjectKeys.
const char* kObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position",  "rotation",
                             "scale", "components", "children", "template", "overrides", "comment"};

// Bounds that no real scene comes near; beyond them a file (or a template that includes itself
// over and over) would exhaust the stack or the memory instead of failing with a clear line.
constexpr int kMaxObjectNesting = 128;
constexpr std::size_t kMaxObjectsPerBuild = 100000;
constexpr std::size_t kMaxComponentsPerBuild = 400000;
constexpr std::size_t kMaxReferencesPerBuild = 1000000;

// The object's name as written, when it is a text.
std::string nameIn(const Json& j, std::string fallback) {
    auto it = j.find("name");
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::move(fallback);
}

// templateJson compares a whole error text against this to recognise a missing file, so both
// places have to use the constant.
constexpr const char* kNoSuchFile = ": cannot be read (no such file)";

// Reads a content file; null with "<rel>: <what is wrong>".
std::optional<std::string> readContentText(const std::string& fullPath, const std::string& rel, std::string& error) {
    std::string text, why;
    switch (readRegularFile(fullPath, kMaxContentFileBytes, text, why)) {
        case FileReadStatus::Missing:
            error = rel + kNoSuchFile;
            return std::nullopt;
        case FileReadStatus::Failed:
            error = rel + ": " + why;
            return std::nullopt;
        case FileReadStatus::Ok:
            break;
    }
    return text;
}

std::optional<Json> readContentJson(const std::string& fullPath, const std::string& rel, std::string& error) {
    auto text = readContentText(fullPath, rel, error);
    if (!text) return std::nullopt;
    std::string why;
    auto j = parseJsonText(*text, why);
    if (!j) error = rel + ": " + why;
    return j;
}

// Inside overrides this also decides whether a key means a property of the object or the name of
// one of its components.
bool isObjectKey(const std::string& k) {
    for (const char* o : kObjectKeys)
        if (k == o) return true;
    return false;
}

// JSON Pointer escaping, so that a key holding a slash stays one step of the path: "a/b~c" becomes
// "a~1b~0c".
std::string escapePointer(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

}  // namespace

// State of one build, handed down the recursion; each build starts a new one, so counters and
// error begin empty. As a RefContext it serves both directions: defer() queues references while
// fields are read, and write() turns them into paths or ids while fields are written.
struct SceneLoader::Build : RefContext {
    SceneLoader* loader = nullptr;
    std::vector<GameObject*> roots;  // staged roots made by this build
    std::vector<PendingRef> refs;
    std::string error;
    // Set while reading one field, so defer() knows where it is; the text is made only when a
    // reference needs it (most fields are numbers).
    GameObject* scope = nullptr;
    const std::string* whereFile = nullptr;
    const std::string* whereJpath = nullptr;
    const std::string* whereKey = nullptr;
    // For copies: the original root and the copy root, to map references inside the original.
    const GameObject* copyOriginal = nullptr;
    // Templates open inside one another at this moment, not templates used in total; it catches a
    // template that includes itself.
    int depth = 0;
    int nesting = 0;             // objects inside objects, templates included
    std::size_t objects = 0;     // objects made so far
    std::size_t components = 0;  // components made so far
    // defer() returns nothing, so this flag is how applyComponentFields learns that it has to
    // stop.
    bool tooManyRefs = false;

    void defer(const std::string& path, std::function<std::optional<std::string>(GameObject*)> assign) override {
        if (refs.size() >= kMaxReferencesPerBuild) {
            if (!tooManyRefs) fail(where(), "more than " + std::to_string(kMaxReferencesPerBuild) + " references");
            tooManyRefs = true;
            return;
        }
        // where() is turned into text now because the pointers behind it serve only the field
        // being read, while a bad reference is reported later, in resolveRefs.
        refs.push_back({path, scope, where(), std::move(assign)});
    }
    std::string where() const {
        if (!whereFile) return {};
        return *whereFile + ": " + *whereJpath + "/" + escapePointer(*whereKey);
    }
    // A target inside the object being copied becomes a path from its root, so the copy will point
    // at its own parts: Wheel under Front gives "Front/Wheel", and the root itself gives ".". A
    // target outside becomes an id, so the copy shares it with the original.
    Json write(const GameObject* target) const override {
        if (!target) return nullptr;
        if (copyOriginal && target->transform().isChildOf(copyOriginal->transform())) {
            if (target == copyOriginal) return ".";
            std::string p = target->name();
            for (const Transform* t = target->transform().parent(); t && t != &copyOriginal->transform();
                 t = t->parent())
                p = t->gameObject().name() + "/" + p;
            return p;
        }
        return Json{{"$id", target->id()}};
    }
    // Keeps the first error only, so a failure reported further up cannot hide the cause. The
    // constant false lets callers report and leave in one statement.
    bool fail(const std::string& w, const std::string& what) {
        if (error.empty()) error = w + ": " + what;
        return false;
    }
};

std::optional<SceneFile> SceneLoader::readScene(const std::string& rel, std::string& error) {
    auto text = readContentText(engine_.contentPath(rel), rel, error);
    if (!text) return std::nullopt;
    return parseScene(*text, rel, error);
}

std::optional<SceneFile> SceneLoader::parseScene(std::string_view text, const std::string& rel, std::string& error) {
    std::string why;
    auto j = parseJsonText(text, why);
    if (!j) {
        error = rel + ": " + why;
        return std::nullopt;
    }
    SceneFile f;
    f.json = std::move(*j);
    if (!f.json.is_object()) {
        error = rel + ": a scene file must hold a JSON object";
        return std::nullopt;
    }
    // Checked before nameIn, which would quietly replace a name of the wrong type with its
    // fallback.
    if (auto n = f.json.find("name"); n != f.json.end() && !n->is_string()) {
        error = rel + ": /name: expected string, got " + jsonTypeName(*n);
        return std::nullopt;
    }
    // A scene without a name takes that of its file: "scenes/Level1.json" gives "Level1".
    f.name = nameIn(f.json, std::filesystem::path(rel).stem().string());
    return f;
}

// Returns a pointer into templateCache_, or null with error set. buildObject holds the pointer
// while nested templates add entries of their own, so the cache has to be a container whose
// elements do not move on insertion.
const Json* SceneLoader::templateJson(const std::string& rel, std::string& error) {
    if (auto it = templateCache_.find(rel); it != templateCache_.end()) return &it->second;
    // Any ".." is refused, even inside a file name, and so is a leading slash. Only paths that
    // pass this test get into the cache, so the lookup above needs no test.
    if (rel.find("..") != std::string::npos || (!rel.empty() && rel[0] == '/')) {
        error = "template path '" + rel + "' must stay inside content/";
        return nullptr;
    }
    std::string why;
    auto j = readContentJson(engine_.contentPath(rel), rel, why);
    if (!j) {
        error = why == rel + kNoSuchFile ? "template '" + rel + "' cannot be read" : "template " + why;
        return nullptr;
    }
    if (!j->is_object()) {
        error = rel + ": a template must hold one JSON object";
        return nullptr;
    }
    // Only a parsed object is cached; after a failure the next call reads the file again.
    return &templateCache_.emplace(rel, std::move(*j)).first->second;
}

// Sets the listed fields and leaves the others at what the component already holds: its
// constructor's values for a new one, the template's for an override. skipType is true for entries
// of a "components" list, which carry their type's name beside the fields.
bool SceneLoader::applyComponentFields(Build& b, Component& c, const Json& fields, GameObject* scope,
                                       const std::string& file, const std::string& jpath, bool skipType) {
    const ComponentType* type = c.type();
    for (const auto& item : fields.items()) {
        const std::string& key = item.key();  // named, not a binding: the error lambda captures it
        const Json& value = item.value();
        if (skipType && key == "type") continue;
        // Error texts are made only for an error.
        auto w = [&] { return file + ": " + jpath + "/" + escapePointer(key); };
        // Handled before the field lookup, so it works for every component without being declared
        // in the registry.
        if (key == "enabled") {
            if (!value.is_boolean()) return b.fail(w(), "expected bool, got " + jsonTypeName(value));
            c.setEnabled(value.get<bool>());
            continue;
        }
        const FieldInfo* f = type ? type->field(key) : nullptr;
        if (!f) return b.fail(w(), "unknown field '" + key + "' of " + (type ? type->name : std::string("component")));
        // The read may call defer(), which takes the scope and the error position from these
        // members. They point at locals of this call, so they have to be set again for each field.
        b.scope = scope;
        b.whereFile = &file;
        b.whereJpath = &jpath;
        b.whereKey = &key;
        auto err = f->read(c, value, b);
        // With no file set, where() gives an empty text instead of following pointers that no
        // longer apply.
        b.whereFile = nullptr;
        if (err) return b.fail(w(), *err);
        // The error text is already stored, since defer() called fail() when it hit the limit.
        if (b.tooManyRefs) return false;
    }
    return true;
}

// Applies the keys of one object to an existing GameObject. scope is the object that relative
// references start from, null when they are to be looked up among the roots. isTemplateInstance
// only permits "overrides".
bool SceneLoader::applyObjectKeys(Build& b, GameObject& o, const Json& j, GameObject* scope, const std::string& file,
                                  const std::string& jpath, bool isTemplateInstance) {
    for (const auto& item : j.items()) {
        const std::string& key = item.key();  // named, not a binding: the error lambda captures it
        const Json& value = item.value();
        auto w = [&] { return file + ": " + jpath + "/" + key; };  // made only for an error
        if (!isObjectKey(key)) return b.fail(w(), "unknown key '" + key + "' of an object");
        if (key == "name") {
            if (!value.is_string()) return b.fail(w(), "expected string");
            o.setName(value.get<std::string>());
        } else if (key == "tag") {
            if (!value.is_string()) return b.fail(w(), "expected string");
            o.setTag(value.get<std::string>());
        } else if (key == "layer") {
            // -1 stands for every kind of failure, so an unknown name, a number out of range and a
            // value of another type end in the same message.
            int layer = -1;
            if (value.is_string())
                layer = engine_.layers().index(value.get<std::string>());
            else if (!jsonToInt(value, 0, Layers::kMax - 1, layer))
                layer = -1;
            if (layer < 0 || layer >= Layers::kMax) return b.fail(w(), "unknown layer " + jsonSnippet(value));
            o.setLayer(layer);
        } else if (key == "active") {
            if (!value.is_boolean()) return b.fail(w(), "expected bool");
            o.setActive(value.get<bool>());
        } else if (key == "rotation" && value.is_array() && value.size() == 4) {
            // Four numbers are a quaternion in the x, y, z, w order that serialize writes; a list
            // of three goes to the next branch as Euler angles. Another length also goes there and
            // fails as not being a vec3.
            Quat q;
            if (auto err = readFloats(value, &q.x, 4, "quaternion")) return b.fail(w(), *err);
            o.transform().setLocalRotation(q);
        } else if (key == "position" || key == "rotation" || key == "scale") {
            Vec3 v;
            if (auto err = readFloats(value, &v.x, 3, "vec3")) return b.fail(w(), *err);
            if (key == "position")
                o.transform().setLocalPosition(v);
            else if (key == "rotation")
                o.transform().setLocalRotation(Quat::euler(v));
            else
                o.transform().setLocalScale(v);
        } else if (key == "components") {
            if (!value.is_array()) return b.fail(w(), "expected a list of components");
            for (std::size_t i = 0; i < value.size(); ++i) {
                const Json& cj = value[i];
                std::string cw = jpath + "/components/" + std::to_string(i);
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                    return b.fail(file + ": " + cw, "a component needs a \"type\"");
                std::string tname = cj["type"].get<std::string>();
                const ComponentType* t = Registry::instance().find(tname);
                // A type that cannot be default-constructed is registered without create, so a
                // scene cannot use it and it counts as unknown.
                if (!t || !t->create)
                    return b.fail(file + ": " + cw + "/type", "unknown component type '" + tname + "'");
                if (++b.components > kMaxComponentsPerBuild)
                    return b.fail(file + ": " + cw,
                                  "more than " + std::to_string(kMaxComponentsPerBuild) + " components");
                // Attached before its fields are read, so the component already belongs to its
                // object when the field readers run.
                Component& c = o.addComponent(t->create());
                if (!applyComponentFields(b, c, cj, scope, file, cw, true)) return false;
            }
        } else if (key == "children") {
            // Children keep the scope of the enclosing object: a reference anywhere in a template
            // starts from the template's root, not from the child that holds it.
            if (!value.is_array()) return b.fail(w(), "expected a list of objects");
            for (std::size_t i = 0; i < value.size(); ++i)
                if (!buildObject(b, value[i], &o, scope, false, file, jpath + "/children/" + std::to_string(i),
                                 nullptr))
                    return false;
        } else if (key == "overrides") {
            if (!isTemplateInstance) return b.fail(w(), "overrides only apply to a template instance");
            if (!value.is_object()) return b.fail(w(), "expected an object of child paths");
            // Each key is a child path and each value mixes object keys with component names:
            // {"Front/Wheel": {"active": false, "Motorcycle_Controller": {"speed": 3}}} switches
            // Wheel off and sets one field of its controller.
            for (auto& [childPath, ov] : value.items()) {
                std::string ow = jpath + "/overrides/" + escapePointer(childPath);
                // An empty path or "." means the instance's own root.
                Transform* t = childPath.empty() || childPath == "." ? &o.transform() : o.transform().find(childPath);
                if (!t) return b.fail(file + ": " + ow, "the template has no child '" + childPath + "'");
                if (!ov.is_object()) return b.fail(file + ": " + ow, "expected an object");
                for (auto& [k, v] : ov.items()) {
                    std::string kw = ow + "/" + escapePointer(k);
                    if (isObjectKey(k)) {
                        if (k == "components" || k == "children" || k == "template" || k == "overrides")
                            return b.fail(file + ": " + kw, "'" + k + "' cannot be overridden");
                        // Wrapping the single pair in an object sends it through the same checks
                        // as an ordinary key. The scope stays that of the file holding the
                        // override, so its references are not relative to the child being changed.
                        if (!applyObjectKeys(b, t->gameObject(), Json{{k, v}}, scope, file, ow, false)) return false;
                        continue;
                    }
                    Component* c = t->gameObject().getComponent(k);
                    if (!c) return b.fail(file + ": " + kw, "'" + t->gameObject().path() + "' has no component " + k);
                    if (!v.is_object()) return b.fail(file + ": " + kw, "expected an object of fields");
                    // skipType is false because the component is chosen by the key above; a "type"
                    // in here is treated as a field name.
                    if (!applyComponentFields(b, *c, v, scope, file, kw, false)) return false;
                }
            }
        } else if (key == "template") {
            // handled by buildObject
        }
    }
    return true;
}

// Builds j and everything below it under parent, or as a new root when parent is null.
// templateRoot makes the object its own scope, so its relative references start from itself;
// otherwise the given scope is passed on. On failure the objects made so far stay staged, and
// discarding them is up to the caller.
bool SceneLoader::buildObject(Build& b, const Json& j, GameObject* parent, GameObject* scope, bool templateRoot,
                              const std::string& file, const std::string& jpath, GameObject** out) {
    if (!j.is_object()) return b.fail(file + ": " + (jpath.empty() ? "/" : jpath), "expected an object");
    if (b.nesting >= kMaxObjectNesting)
        return b.fail(file + ": " + (jpath.empty() ? "/" : jpath),
                      "objects nest deeper than " + std::to_string(kMaxObjectNesting) + " levels");
    // Counts calls rather than GameObjects: a template instance adds one for its own entry and one
    // for the template's root, though both describe the same object.
    if (++b.objects > kMaxObjectsPerBuild)
        return b.fail(file + ": " + (jpath.empty() ? "/" : jpath), "more than " + std::to_string(kMaxObjectsPerBuild) +
                                                                       " objects (templates including each other?)");
    // Lowers the count again on every way out, the many error returns included, so siblings start
    // from the same level.
    struct Nest {
        int& n;
        explicit Nest(int& v) : n(v) { ++n; }
        ~Nest() { --n; }
    } nest(b.nesting);
    GameObject* o = nullptr;
    if (auto it = j.find("template"); it != j.end()) {
        if (!it->is_string()) return b.fail(file + ": " + jpath + "/template", "expected a template path");
        std::string rel = it->get<std::string>();
        // Raised before the template is read and lowered once it is built, so 16 templates may be
        // open inside one another and the 17th fails. An error return leaves it raised, which does
        // not matter because the whole build stops.
        if (++b.depth > 16) return b.fail(file + ": " + jpath + "/template", "templates nest too deep (a loop?)");
        std::string err;
        const Json* tj = templateJson(rel, err);
        if (!tj) return b.fail(file + ": " + jpath + "/template", err);
        // The template's own references are relative to its root. Its root may itself be an
        // instance of another template (a bike built on the rig): its overrides are then the
        // template's own, relative to the same root.
        if (!buildObject(b, *tj, parent, nullptr, true, rel, "", &o)) return false;
        --b.depth;
        // Runs after the template is complete, so the instance's own values win, its components
        // and children are added to the template's, and overrides find the children they name.
        if (!applyObjectKeys(b, *o, j, templateRoot ? o : scope, file, jpath, true)) return false;
    } else {
        o = &engine_.world().createStaged(nameIn(j, "GameObject"), parent);
        // Only parentless objects are listed: resolveRefs searches these for absolute paths, and
        // buildStaged returns or discards them.
        if (!parent) b.roots.push_back(o);
        if (!applyObjectKeys(b, *o, j, templateRoot ? o : scope, file, jpath, false)) return false;
    }
    // Written only after everything below has succeeded, so a null root tells the caller that the
    // build failed.
    if (out) *out = o;
    return true;
}

// Second pass, run when all objects of the build exist, so a field may refer to an object that
// comes later in the file. A path is read in one of four ways: an id in braces, "." for the scope,
// a path below the scope, or a path that begins with a root's name.
bool SceneLoader::resolveRefs(Build& b) {
    World& w = engine_.world();
    for (auto& r : b.refs) {
        GameObject* target = nullptr;
        const std::string& p = r.path;
        if (!p.empty() && p[0] == '{') {
            // Parsing without exceptions gives a discarded value for malformed text; it is no
            // object, so target stays null and the reference is reported as missing.
            Json id = Json::parse(p, nullptr, false);
            if (id.is_object() && id.contains("$id") && id["$id"].is_number_unsigned())
                target = w.findById(id["$id"].get<std::uint64_t>());
        } else if (p == ".") {
            target = r.scope;
        } else if (r.scope && p[0] != '/') {
            if (Transform* t = r.scope->transform().find(p)) target = &t->gameObject();
        } else {
            // Used for a leading slash, or for any other path when there is no scope.
            // "/Rig/Wheel/Hub" becomes "Rig/Wheel/Hub", slash is 3, first is "Rig", and
            // "Wheel/Hub" is searched below that root. Without a slash the root itself is meant.
            std::string abs = p[0] == '/' ? p.substr(1) : p;
            size_t slash = abs.find('/');
            std::string first = abs.substr(0, slash);
            // Root names may repeat, so a root with the right name but without the wanted child
            // does not end the search.
            auto lookIn = [&](const std::vector<GameObject*>& roots) -> GameObject* {
                for (GameObject* root : roots) {
                    if (root->name() != first) continue;
                    if (slash == std::string::npos) return root;
                    if (Transform* t = root->transform().find(abs.substr(slash + 1))) return &t->gameObject();
                }
                return nullptr;
            };
            // Roots of this build come first, so a scene refers to its own objects even when the
            // running world has roots of the same name.
            target = lookIn(b.roots);
            if (!target) target = lookIn(w.roots());
        }
        if (!target) return b.fail(r.where, "missing reference '" + p + "'");
        // The assigner can still refuse the object that was found; its text is reported at the
        // place where the reference was written.
        if (auto err = r.assign(target)) return b.fail(r.where, *err);
    }
    return true;
}

// Returns the roots still staged, so the caller decides when they join the world. On failure it
// discards them, sets error and returns nothing.
std::optional<std::vector<GameObject*>> SceneLoader::buildStaged(const Json& scene, const std::string& file,
                                                                 std::string& error) {
    Build b;
    b.loader = this;
    bool ok = true;
    auto objs = scene.find("objects");
    if (objs == scene.end() || !objs->is_array()) {
        ok = b.fail(file + ": /objects", "a scene needs a list \"objects\"");
    } else {
        // ok in the condition ends the loop at the first object that fails.
        for (std::size_t i = 0; ok && i < objs->size(); ++i) {
            ok = buildObject(b, (*objs)[i], nullptr, nullptr, false, file, "/objects/" + std::to_string(i), nullptr);
        }
    }
    if (ok) ok = resolveRefs(b);
    if (!ok) {
        engine_.world().discardStaged(b.roots);
        error = b.error;
        return std::nullopt;
    }
    return b.roots;
}

std::optional<std::vector<GameObject*>> SceneLoader::loadInto(const Json& scene, const std::string& file,
                                                              std::string& error) {
    auto roots = buildStaged(scene, file, error);
    // Committed only after every object is built and every reference resolved, so a scene with an
    // error adds nothing to the world.
    if (roots) engine_.world().commitStaged(*roots);
    return roots;
}

GameObject* SceneLoader::instantiateTemplate(const std::string& rel, GameObject* parent, std::string* error) {
    Build b;
    b.loader = this;
    GameObject* root = nullptr;
    // A one-key object that names the template takes the same route as an instance in a scene
    // file, with the same limits and messages. Errors in the wrapper itself are placed at
    // "(instantiate)".
    bool ok = buildObject(b, Json{{"template", rel}}, parent, nullptr, false, "(instantiate)", "", &root);
    if (ok) ok = resolveRefs(b);
    std::vector<GameObject*> made = root ? std::vector<GameObject*>{root} : b.roots;
    if (!ok) {
        engine_.world().discardStaged(made);
        if (error) *error = b.error;
        engine_.log().write("SCENE: " + b.error);
        return nullptr;
    }
    engine_.world().commitStaged({root});
    return root;
}

// Writes the object in the form buildObject reads. Templates do not survive this: an instance is
// written out in full, with no "template" or "overrides" key. The pose is the local one.
Json SceneLoader::serialize(const GameObject& root) const {
    Build ctx;
    // Makes write() treat references below this root as internal; nothing else of this Build is
    // used here.
    ctx.copyOriginal = &root;
    // A std::function because the lambda calls itself for the children, which it can do only
    // through a named variable.
    std::function<Json(const GameObject&)> one = [&](const GameObject& o) {
        Json j;
        j["name"] = o.name();
        j["tag"] = o.tag();
        j["layer"] = o.layer();
        j["active"] = o.activeSelf();
        Vec3 p = o.transform().localPosition(), s = o.transform().localScale();
        Quat q = o.transform().localRotation();
        j["position"] = {p.x, p.y, p.z};
        j["rotation"] = {q.x, q.y, q.z, q.w};
        j["scale"] = {s.x, s.y, s.z};
        // Starts as an empty array on purpose: a default Json is null, and applyObjectKeys would
        // reject that for an object without components. The same holds for kids.
        Json comps = Json::array();
        for (auto& c : o.components()) {
            const ComponentType* t = c->type();
            // Components that buildObject could not create again, and those already due for
            // destruction, are left out.
            if (!t || !t->create || c->destroyRequested()) continue;
            Json cj;
            cj["type"] = t->name;
            if (!c->enabled()) cj["enabled"] = false;
            // Every registered field is written, inherited ones and defaults included, since
            // find() has merged the bases into the type it returns.
            for (auto& f : t->fields) cj[f.name] = f.write(*c, ctx);
            comps.push_back(std::move(cj));
        }
        j["components"] = std::move(comps);
        Json kids = Json::array();
        for (Transform* ch : o.transform().children())
            if (!ch->gameObject().destroyRequested()) kids.push_back(one(ch->gameObject()));
        j["children"] = std::move(kids);
        return j;
    };
    return one(root);
}

// Copies through JSON, so only what serialize writes is carried over; other state of the
// components is not. Without a parent the world pose has to be restored at the end because the
// JSON holds the local one: an original at (1, 0, 0) under an unrotated, unscaled parent at (10,
// 0, 0) stands at (11, 0, 0), but its copy would land at (1, 0, 0). With a parent the local pose
// is kept relative to it.
GameObject* SceneLoader::instantiate(const GameObject& original, GameObject* parent) {
    Json j = serialize(original);
    Build b;
    b.loader = this;
    GameObject* root = nullptr;
    // The copy's internal references are relative to the copy's root.
    bool ok = buildObject(b, j, parent, nullptr, true, "(copy of " + original.path() + ")", "", &root);
    if (ok) ok = resolveRefs(b);
    if (!ok) {
        if (root) engine_.world().discardStaged({root});
        engine_.log().write("SCENE: " + b.error);
        return nullptr;
    }
    // The copy keeps the original's world pose.
    if (!parent)
        root->transform().setPositionAndRotation(original.transform().position(), original.transform().rotation());
    // Comes last, so the copy joins the world with its references and its pose already in place.
    engine_.world().commitStaged({root});
    return root;
}

}  // namespace vt
