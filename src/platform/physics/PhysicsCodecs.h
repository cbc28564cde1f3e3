#pragma once
// Scene-file codecs for the physics layer's own field types.
//   constraints: "FreezeRotation", ["FreezePositionZ", "FreezeRotationX"], or the flag number.
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/FieldCodec.h"

namespace vt {

template <>
struct FieldCodec<RigidbodyConstraints> {
    static const char* typeName() { return "constraints"; }
    static FieldError read(const Json& j, RigidbodyConstraints& v, RefContext&);
    static Json write(const RigidbodyConstraints& v, const RefContext&);
};

}  // namespace vt
