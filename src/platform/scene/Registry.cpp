/*
 * Keeps one ComponentType per registered component, reachable by scene name or by C++ type, and
 * turns JSON into floats and colours for field reading. add() fills both maps as types register;
 * base declarations are folded in later, the first time find() or all() hands a type out, so their
 * callers see inherited fields and methods too. call() runs a method by name on a live component.
 * The JSON readers report trouble as a returned text instead of throwing.
 */
#include "platform/scene/Registry.h"

#include "platform/core/Log.h"

namespace vt {

const FieldInfo* ComponentType::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::method(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

Registry& Registry::instance() {
    // Built on the first call, so static initialisers in different source files can register in
    // whatever order they run.
    static Registry r;
    return r;
}

const ComponentType* Registry::merged(ComponentType* t) const {
    if (!t || t->merged) return t;
    // Set before the recursion, so a type is merged once and a loop among the bases ends here.
    t->merged = true;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    for (auto base : t->bases)
        if (auto it = byType_.find(base); it != byType_.end()) {
            const ComponentType* b = merged(it->second);
            fields.insert(fields.end(), b->fields.begin(), b->fields.end());
            methods.insert(methods.end(), b->methods.begin(), b->methods.end());
        }
    // Own entries follow the inherited ones. field() and method() take the first match, so a name
    // declared in both gives the base's entry.
    fields.insert(fields.end(), t->fields.begin(), t->fields.end());
    methods.insert(methods.end(), t->methods.begin(), t->methods.end());
    t->fields = std::move(fields);
    t->methods = std::move(methods);
    return t;
}

const ComponentType* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : merged(it->second.get());
}

const ComponentType* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : merged(it->second);
}

std::vector<const ComponentType*> Registry::all() const {
    std::vector<const ComponentType*> out;
    for (auto& [n, t] : byName_) out.push_back(merged(t.get()));
    return out;
}

ComponentType& Registry::add(std::string name, std::type_index type) {
    auto t = std::make_unique<ComponentType>();
    t->name = name;
    t->type = type;
    // The object lives on the heap, so this reference and the pointer in byType_ still point at it
    // after the unique_ptr moves into byName_.
    ComponentType& ref = *t;
    byType_[type] = &ref;
    byName_[std::move(name)] = std::move(t);
    return ref;
}

bool Registry::call(Component& c, std::string_view method, const Json& arg) {
    const ComponentType* t = c.type();
    const MethodInfo* m = t ? t->method(method) : nullptr;
    if (!m) {
        log().write("SCENE: " + (t ? t->name : std::string("component")) + " on '" + c.gameObject().path() +
                    "' has no method '" + std::string(method) + "'");
        return false;
    }
    // An argument of the wrong JSON type surfaces as a Json exception; other exceptions pass
    // through to the caller. A null arg is no error: the wrapper made by TypeBuilder then passes a
    // value-initialised argument.
    try {
        m->call(c, arg);
    } catch (const Json::exception& e) {
        log().write("SCENE: bad argument for " + t->name + "." + std::string(method) + ": " + e.what());
        return false;
    }
    return true;
}

std::string jsonTypeName(const Json& j) {
    // type_name() says "number" for both kinds, so they are told apart here.
    if (j.is_number_integer()) return "int";
    if (j.is_number_float()) return "float";
    return j.type_name();
}

// The list must have exactly n elements. After an error, out may already hold the elements before
// the bad one, so callers read into a local and use it only on success.
FieldError readFloats(const Json& j, float* out, int n, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) != n)
        return std::string("expected ") + what + " (" + std::to_string(n) + " numbers), got " + jsonTypeName(j);
    for (int i = 0; i < n; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) return std::string("expected numbers in ") + what;
        if (!jsonToFloat(j[static_cast<size_t>(i)], out[i]))
            return std::string("number beyond the float range in ") + what;
    }
    return {};
}

FieldError FieldCodec<Color>::read(const Json& j, Color& v, RefContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() == 7 || s.size() == 9) {
            if (s[0] != '#') return "expected colour '#rrggbb'";
            // Reads the two digits at i; -1 marks text that stoi rejects. "#ff8000" gives 255, 128
            // and 0, and a is 255 without an alpha pair, so v becomes about (1, 0.502, 0, 1).
            auto hex = [&](size_t i) -> int {
                try {
                    return std::stoi(s.substr(i, 2), nullptr, 16);
                } catch (...) {
                    return -1;
                }
            };
            int r = hex(1), g = hex(3), b = hex(5), a = s.size() == 9 ? hex(7) : 255;
            if (r < 0 || g < 0 || b < 0 || a < 0) return "bad hex colour '" + s + "'";
            v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
            return {};
        }
        return "expected colour '#rrggbb' or [r, g, b, a]";
    }
    if (j.is_array() && j.size() == 3) {
        float c[3];
        if (auto e = readFloats(j, c, 3, "colour")) return e;
        v = {c[0], c[1], c[2], 1};
        return {};
    }
    // Other kinds of value land here too, so a plain number or a list of two is reported as not
    // being 4 numbers.
    float c[4];
    if (auto e = readFloats(j, c, 4, "colour")) return e;
    v = {c[0], c[1], c[2], c[3]};
    return {};
}

}  // namespace vt
