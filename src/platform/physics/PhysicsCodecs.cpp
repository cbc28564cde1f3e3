/*
 * Turns rigidbody constraints into scene JSON and back, names shape kinds, and finds the objects
 * behind a ray hit or a collision. Reading and writing share one name table, whose order matters
 * because writing walks only its single-axis entries. Hit and collision lookups go through
 * references that may have become empty, so callers must expect null.
 */
#include "platform/physics/PhysicsCodecs.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace vt {

namespace {

using C = RigidbodyConstraints;
constexpr std::array<std::pair<std::string_view, C>, 10> kNames{{
    {"None", C::None},
    {"FreezePositionX", C::FreezePositionX},
    {"FreezePositionY", C::FreezePositionY},
    {"FreezePositionZ", C::FreezePositionZ},
    {"FreezeRotationX", C::FreezeRotationX},
    {"FreezeRotationY", C::FreezeRotationY},
    {"FreezeRotationZ", C::FreezeRotationZ},
    {"FreezePosition", C::FreezePosition},
    {"FreezeRotation", C::FreezeRotation},
    {"FreezeAll", C::FreezeAll},
}};

// Adds flags to out instead of replacing it, so a list accumulates: FreezePositionX (2) then
// FreezeRotationX (16) gives 18.
FieldError byName(const std::string& n, C& out) {
    for (auto& [name, v] : kNames)
        if (name == n) {
            out = out | v;
            return {};
        }
    return "unknown constraint '" + n +
           "' (FreezePositionX/Y/Z, FreezeRotationX/Y/Z, FreezePosition, FreezeRotation, FreezeAll, None)";
}

}  // namespace

FieldError FieldCodec<RigidbodyConstraints>::read(const Json& j, RigidbodyConstraints& v, RefContext&) {
    // Names collect in a local, so an error halfway through a list leaves v as it was.
    C out = C::None;
    if (j.is_number_integer()) {
        auto x = j.get<std::int64_t>();
        // FreezeAll is 126 (bits 1 to 6), so 18 passes while 1, 127 and 128 are refused.
        if (x < 0 || (static_cast<std::uint64_t>(x) & ~static_cast<std::uint64_t>(C::FreezeAll)) != 0)
            return "constraint flags out of range";
        v = static_cast<C>(static_cast<std::uint32_t>(x));
        return {};
    }
    if (j.is_string()) {
        if (auto e = byName(j.get<std::string>(), out)) return e;
    } else if (j.is_array()) {
        for (auto& e : j) {
            if (!e.is_string()) return "expected constraint names, got " + jsonTypeName(e);
            if (auto err = byName(e.get<std::string>(), out)) return err;
        }
    } else {
        return "expected a constraint name or a list of them, got " + jsonTypeName(j);
    }
    v = out;
    return {};
}

Json FieldCodec<RigidbodyConstraints>::write(const RigidbodyConstraints& v, const RefContext&) {
    Json out = Json::array();
    // Entries 1 to 6 are the single-axis flags; the combined names are skipped so that no axis is
    // listed twice. FreezeRotation comes out as its three axis names, None as an empty list, which
    // reads back as None.
    for (std::size_t i = 1; i <= 6; ++i)
        if (hasAll(v, kNames[i].second)) out.push_back(kNames[i].first);
    return out;
}

std::string_view shapeKindName(ShapeKind k) {
    switch (k) {
        case ShapeKind::Box:
            return "Box";
        case ShapeKind::Sphere:
            return "Sphere";
        case ShapeKind::Capsule:
            return "Capsule";
        case ShapeKind::Cylinder:
            return "Cylinder";
        case ShapeKind::ConvexMesh:
            return "ConvexMesh";
        case ShapeKind::TriangleMesh:
            return "TriangleMesh";
    }
    return "?";
}

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

// The body may sit on a parent of the collider's object, so this can be the transform of a
// different object than gameObject() returns.
Transform* RaycastHit::transform() const {
    if (Rigidbody* b = rigidbody.get()) return &b->transform();
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

Transform* Collision::transform() const {
    if (Rigidbody* b = rigidbody.get()) return &b->transform();
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

}  // namespace vt
