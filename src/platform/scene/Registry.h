#pragma once
// The component registry: each component type declares once its scene fields (name, type,
// default) and the methods that buttons and scheduled calls reach by name. The scene loader,
// object copies, error messages and tests all read these declarations.
//
//   VT_COMPONENT(Motorcycle_Controller) {
//       t.field("speed", &Motorcycle_Controller::speed);
//       t.method("SetFalse", &Motorcycle_Controller::SetFalse);
//   }
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/scene/FieldCodec.h"

namespace vt {

struct FieldInfo {
    std::string name;
    std::string typeName;
    Json defaultValue;
    std::function<FieldError(Component&, const Json&, RefContext&)> read;
    std::function<Json(const Component&, const RefContext&)> write;
};

struct MethodInfo {
    std::string name;
    // "" for none, else the argument's type name ("int", "float", "string", "bool").
    std::string argType;
    std::function<void(Component&, const Json& arg)> call;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<std::type_index> bases;
    bool merged = false;
    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
};

class Registry {
public:
    static Registry& instance();
    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    std::vector<const ComponentType*> all() const;
    ComponentType& add(std::string name, std::type_index type);
    // A method by name on a live component; false (and a log line) when the type has none.
    static bool call(Component& c, std::string_view method, const Json& arg = Json());

private:
    const ComponentType* merged(ComponentType* t) const;
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& t) : t_(t) {}

    template <class M>
    TypeBuilder& field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<M>::typeName();
        if constexpr (std::is_default_constructible_v<T>) {
            T probe;
            struct NoRefs final : RefContext {
                void defer(const std::string&, std::function<std::optional<std::string>(GameObject*)>) override {}
                Json write(const GameObject*) const override { return nullptr; }
            } none;
            f.defaultValue = FieldCodec<M>::write(probe.*member, none);
        }
        f.read = [member](Component& c, const Json& j, RefContext& ctx) {
            return FieldCodec<M>::read(j, static_cast<T&>(c).*member, ctx);
        };
        f.write = [member](const Component& c, const RefContext& ctx) {
            return FieldCodec<M>::write(static_cast<const T&>(c).*member, ctx);
        };
        t_.fields.push_back(std::move(f));
        return *this;
    }

    TypeBuilder& method(std::string name, void (T::*fn)()) {
        t_.methods.push_back({std::move(name), "", [fn](Component& c, const Json&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class A>
    TypeBuilder& method(std::string name, void (T::*fn)(A)) {
        using Arg = std::decay_t<A>;
        t_.methods.push_back({std::move(name), FieldCodec<Arg>::typeName(), [fn](Component& c, const Json& j) {
                                  Arg a{};
                                  if (!j.is_null()) a = j.get<Arg>();
                                  (static_cast<T&>(c).*fn)(a);
                              }});
        return *this;
    }
    // Fields and methods of a registered base class.
    // Registration order across files is unknown: the base's declarations are merged on first use.
    template <class B>
    TypeBuilder& inherits() {
        t_.bases.push_back(typeid(B));
        return *this;
    }

private:
    ComponentType& t_;
};

template <class T>
bool registerComponent(const char* name, void (*describe)(TypeBuilder<T>&)) {
    ComponentType& t = Registry::instance().add(name, typeid(T));
    if constexpr (std::is_default_constructible_v<T>) t.create = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> b(t);
    describe(b);
    return true;
}

}  // namespace vt

#define VT_CONCAT_(a, b) a##b
#define VT_CONCAT(a, b) VT_CONCAT_(a, b)
// Registers a component type under its C++ name; the block that follows declares its fields.
#define VT_COMPONENT(T) VT_COMPONENT_NAMED(T, #T)
#define VT_COMPONENT_NAMED(T, NAME)                                                         \
    static void VT_CONCAT(vtDescribe_, __LINE__)(::vt::TypeBuilder<T> & t);                 \
    [[maybe_unused]] static const bool VT_CONCAT(vtRegistered_, __LINE__) =                 \
        ::vt::registerComponent<T>(NAME, &VT_CONCAT(vtDescribe_, __LINE__));                 \
    static void VT_CONCAT(vtDescribe_, __LINE__)([[maybe_unused]] ::vt::TypeBuilder<T> & t)
