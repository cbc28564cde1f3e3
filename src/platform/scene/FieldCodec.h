#pragma once
// How a component field's value is read from and written to scene JSON. Every field type a
// component declares needs a FieldCodec; the common ones are here, other layers add theirs by
// specialising FieldCodec for their own types.
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vt {

using Json = nlohmann::json;

// What a codec may ask of the loader: references are resolved after the whole file is built.
class RefContext {
public:
    virtual ~RefContext() = default;
    // Resolve `path` later; `assign` gets the object, or reports the error text it returns.
    virtual void defer(const std::string& path, std::function<std::optional<std::string>(GameObject*)> assign) = 0;
    // A reference written when copying or saving objects: a path relative to the copied root when
    // the target is inside it, else an absolute id.
    virtual Json write(const GameObject* target) const = 0;
};

using FieldError = std::optional<std::string>;

template <class T, class Enable = void>
struct FieldCodec;  // undefined: a field of an unsupported type is a compile error

std::string jsonTypeName(const Json& j);

template <>
struct FieldCodec<bool> {
    static const char* typeName() { return "bool"; }
    static FieldError read(const Json& j, bool& v, RefContext&) {
        if (!j.is_boolean()) return "expected bool, got " + jsonTypeName(j);
        v = j.get<bool>();
        return {};
    }
    static Json write(const bool& v, const RefContext&) { return v; }
};

template <>
struct FieldCodec<int> {
    static const char* typeName() { return "int"; }
    static FieldError read(const Json& j, int& v, RefContext&) {
        if (!j.is_number_integer()) return "expected int, got " + jsonTypeName(j);
        if (!jsonToInt(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v))
            return "int out of range";
        return {};
    }
    static Json write(const int& v, const RefContext&) { return v; }
};

template <>
struct FieldCodec<float> {
    static const char* typeName() { return "float"; }
    static FieldError read(const Json& j, float& v, RefContext&) {
        if (!j.is_number()) return "expected float, got " + jsonTypeName(j);
        if (!jsonToFloat(j, v)) return "number beyond the float range";
        return {};
    }
    static Json write(const float& v, const RefContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static const char* typeName() { return "string"; }
    static FieldError read(const Json& j, std::string& v, RefContext&) {
        if (!j.is_string()) return "expected string, got " + jsonTypeName(j);
        v = j.get<std::string>();
        return {};
    }
    static Json write(const std::string& v, const RefContext&) { return v; }
};

FieldError readFloats(const Json& j, float* out, int n, const char* what);

template <>
struct FieldCodec<Vec3> {
    static const char* typeName() { return "vec3"; }
    static FieldError read(const Json& j, Vec3& v, RefContext&) { return readFloats(j, &v.x, 3, "vec3"); }
    static Json write(const Vec3& v, const RefContext&) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Vec2> {
    static const char* typeName() { return "vec2"; }
    static FieldError read(const Json& j, Vec2& v, RefContext&) { return readFloats(j, &v.x, 2, "vec2"); }
    static Json write(const Vec2& v, const RefContext&) { return Json::array({v.x, v.y}); }
};

// Colours: [r, g, b] or [r, g, b, a] with 0..1 components, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static const char* typeName() { return "color"; }
    static FieldError read(const Json& j, Color& v, RefContext&);
    static Json write(const Color& v, const RefContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static const char* typeName() { return "rotation"; }
    static FieldError read(const Json& j, Quat& v, RefContext& ctx) {
        Vec3 e;
        if (auto err = FieldCodec<Vec3>::read(j, e, ctx)) return err;
        v = Quat::euler(e);
        return {};
    }
    static Json write(const Quat& v, const RefContext& ctx) { return FieldCodec<Vec3>::write(v.eulerAngles(), ctx); }
};

template <>
struct FieldCodec<Json> {
    static const char* typeName() { return "json"; }
    static FieldError read(const Json& j, Json& v, RefContext&) {
        v = j;
        return {};
    }
    static Json write(const Json& v, const RefContext&) { return v; }
};

// References to objects and components: a path in the scene ("HUD/Throttle"); null for none.
template <class T>
struct RefTarget {
    static T* from(GameObject* o) {
        if constexpr (std::is_same_v<T, GameObject>)
            return o;
        else
            return o ? o->getComponent<T>() : nullptr;
    }
    static GameObject* owner(T* t) {
        if constexpr (std::is_same_v<T, GameObject>)
            return t;
        else
            return t ? &t->gameObject() : nullptr;
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static const char* typeName() { return "reference"; }
    static FieldError read(const Json& j, Ref<T>& v, RefContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return {};
        }
        if (!j.is_string() && !j.is_object()) return "expected a reference (object path), got " + jsonTypeName(j);
        std::string path = j.is_string() ? j.get<std::string>() : j.dump();
        Ref<T>* slot = &v;
        ctx.defer(path, [slot](GameObject* o) -> FieldError {
            T* t = RefTarget<T>::from(o);
            if (!t) return "object '" + (o ? o->path() : std::string()) + "' has no component of the referenced type";
            *slot = Ref<T>(t);
            return {};
        });
        return {};
    }
    static Json write(const Ref<T>& v, const RefContext& ctx) { return ctx.write(RefTarget<T>::owner(v.get())); }
};

template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T> || std::is_same_v<T, GameObject>>> {
    static const char* typeName() { return "reference"; }
    static FieldError read(const Json& j, T*& v, RefContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return {};
        }
        if (!j.is_string() && !j.is_object()) return "expected a reference (object path), got " + jsonTypeName(j);
        std::string path = j.is_string() ? j.get<std::string>() : j.dump();
        T** slot = &v;
        ctx.defer(path, [slot](GameObject* o) -> FieldError {
            T* t = RefTarget<T>::from(o);
            if (!t) return "object '" + o->path() + "' has no component of the referenced type";
            *slot = t;
            return {};
        });
        return {};
    }
    static Json write(T* const& v, const RefContext& ctx) { return ctx.write(RefTarget<T>::owner(v)); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string typeName() { return std::string("list of ") + FieldCodec<T>::typeName(); }
    static FieldError read(const Json& j, std::vector<T>& v, RefContext& ctx) {
        if (!j.is_array()) return "expected a list, got " + jsonTypeName(j);
        // References defer writes into the elements: size the vector once, never move it after.
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            if (auto err = FieldCodec<T>::read(j[i], v[i], ctx)) return "[" + std::to_string(i) + "]: " + *err;
        return {};
    }
    static Json write(const std::vector<T>& v, const RefContext& ctx) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(FieldCodec<T>::write(e, ctx));
        return out;
    }
};

}  // namespace vt
