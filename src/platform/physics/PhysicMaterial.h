#pragma once
// Surface properties of a collider. A material is a value: a wheel swaps its collider's material at
// run time by assigning another one, and a contact handler reads the other collider's material
// name. Two touching colliders combine by product (friction a×b, bounciness a×b), as the tuning
// notes assume ("friction 1.83 on the wheel × 1.0 on the ground").
//
// Scene JSON: "material": {"name": "Tyre", "friction": 1.83, "bounciness": 0}; missing keys keep
// their defaults.
#include <string>

#include "platform/scene/FieldCodec.h"

namespace vt {

struct PhysicMaterial {
    std::string name;
    float friction = 0.6f;
    float bounciness = 0.0f;  // 0 no bounce .. 1 keeps the approach speed (against another 1)

    bool operator==(const PhysicMaterial&) const = default;
};

template <>
struct FieldCodec<PhysicMaterial> {
    static const char* typeName() { return "physic material"; }
    static FieldError read(const Json& j, PhysicMaterial& v, RefContext&);
    static Json write(const PhysicMaterial& v, const RefContext&);
};

}  // namespace vt
