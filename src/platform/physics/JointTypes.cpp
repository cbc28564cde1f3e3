/*
 * Reads and writes joint settings and physic materials as scene JSON. The plain number and flag
 * structs share readObject, which matches keys against a table of destinations; motions and
 * materials are parsed by hand. Each read leaves the caller's value untouched on failure: the
 * structs are filled in a copy that is assigned back only after every check has passed. An empty
 * FieldError means success.
 */
#include "platform/physics/JointTypes.h"

#include <initializer_list>
#include <utility>

#include "platform/physics/PhysicMaterial.h"

namespace vt {

namespace {

// One accepted key and where its value goes. Exactly one of f and b should be set: f takes a
// number, b a flag, and f is looked at first.
struct Key {
    const char* name;
    float* f = nullptr;
    bool* b = nullptr;
};

// Reads a JSON object of known number/bool keys; unknown keys and wrong types are errors.
FieldError readObject(const Json& j, std::initializer_list<Key> keys) {
    if (!j.is_object()) return "expected an object, got " + jsonTypeName(j);
    for (auto& [k, v] : j.items()) {
        // Points into the caller's key list, which lives until this call returns.
        const Key* found = nullptr;
        for (const Key& key : keys)
            if (k == key.name) found = &key;
        // The message lists the accepted keys, for example: unknown key 'mni' (min, max).
        if (!found) {
            std::string names;
            for (const Key& key : keys) names += std::string(names.empty() ? "" : ", ") + key.name;
            return "unknown key '" + k + "' (" + names + ")";
        }
        // Values are stored as they are met, so an error at a later key leaves earlier ones
        // already written. Callers must pass pointers into a scratch copy.
        if (found->f) {
            if (!v.is_number()) return k + ": expected a number, got " + jsonTypeName(v);
            *found->f = v.get<float>();
        } else {
            if (!v.is_boolean()) return k + ": expected true or false, got " + jsonTypeName(v);
            *found->b = v.get<bool>();
        }
    }
    // Keys absent from the object are not an error and their destinations keep what they held, so
    // an empty object changes nothing.
    return {};
}

}  // namespace

FieldError FieldCodec<JointLimits>::read(const Json& j, JointLimits& v, RefContext&) {
    // Starting from the current value is what lets missing keys keep their defaults.
    JointLimits t = v;
    if (auto e = readObject(j, {{"min", &t.min}, {"max", &t.max}})) return e;
    // Checked on the merged result, not just the keys given: with both limits at 0, {"min": 10}
    // alone fails because 10 is above the kept max of 0. Equal limits pass.
    if (t.min > t.max) return "min is above max";
    v = t;
    return {};
}
Json FieldCodec<JointLimits>::write(const JointLimits& v, const RefContext&) {
    return {{"min", v.min}, {"max", v.max}};
}

// Any numbers are accepted here, negative ones included; only key names and value types are
// checked.
FieldError FieldCodec<JointSpring>::read(const Json& j, JointSpring& v, RefContext&) {
    JointSpring t = v;
    if (auto e = readObject(j, {{"spring", &t.spring}, {"damper", &t.damper}, {"targetPosition", &t.targetPosition}}))
        return e;
    v = t;
    return {};
}
Json FieldCodec<JointSpring>::write(const JointSpring& v, const RefContext&) {
    return {{"spring", v.spring}, {"damper", v.damper}, {"targetPosition", v.targetPosition}};
}

FieldError FieldCodec<JointMotor>::read(const Json& j, JointMotor& v, RefContext&) {
    JointMotor t = v;
    // freeSpin passes nullptr for the number slot so that its address lands in the flag slot and
    // the key takes true or false.
    if (auto e = readObject(
            j, {{"targetVelocity", &t.targetVelocity}, {"force", &t.force}, {"freeSpin", nullptr, &t.freeSpin}}))
        return e;
    v = t;
    return {};
}
Json FieldCodec<JointMotor>::write(const JointMotor& v, const RefContext&) {
    return {{"targetVelocity", v.targetVelocity}, {"force", v.force}, {"freeSpin", v.freeSpin}};
}

FieldError FieldCodec<JointDrive>::read(const Json& j, JointDrive& v, RefContext&) {
    JointDrive t = v;
    if (auto e = readObject(j, {{"positionSpring", &t.positionSpring}, {"positionDamper", &t.positionDamper}}))
        return e;
    // Zero is allowed and is the default, giving a drive with no spring or damping.
    if (t.positionSpring < 0 || t.positionDamper < 0) return "positionSpring and positionDamper must not be negative";
    v = t;
    return {};
}
Json FieldCodec<JointDrive>::write(const JointDrive& v, const RefContext&) {
    return {{"positionSpring", v.positionSpring}, {"positionDamper", v.positionDamper}};
}

// No scratch copy is needed, since v is assigned only on an exact, case-sensitive match.
FieldError FieldCodec<ConfigurableJointMotion>::read(const Json& j, ConfigurableJointMotion& v, RefContext&) {
    if (!j.is_string()) return "expected \"Locked\", \"Limited\" or \"Free\", got " + jsonTypeName(j);
    std::string s = j.get<std::string>();
    if (s == "Locked")
        v = ConfigurableJointMotion::Locked;
    else if (s == "Limited")
        v = ConfigurableJointMotion::Limited;
    else if (s == "Free")
        v = ConfigurableJointMotion::Free;
    else
        return "unknown motion '" + s + "' (Locked, Limited, Free)";
    return {};
}
Json FieldCodec<ConfigurableJointMotion>::write(const ConfigurableJointMotion& v, const RefContext&) {
    switch (v) {
        case ConfigurableJointMotion::Locked:
            return "Locked";
        case ConfigurableJointMotion::Limited:
            return "Limited";
        case ConfigurableJointMotion::Free:
            return "Free";
    }
    // Reached only by a value outside the enumerators; it still yields a name that read() accepts.
    return "Free";
}

// Parsed by its own loop because the name is a string, which the Key table has no slot for.
FieldError FieldCodec<PhysicMaterial>::read(const Json& j, PhysicMaterial& v, RefContext&) {
    if (!j.is_object())
        return "expected a material object {\"name\", \"friction\", \"bounciness\"}, got " + jsonTypeName(j);
    PhysicMaterial t = v;
    for (auto& [k, x] : j.items()) {
        if (k == "name") {
            if (!x.is_string()) return "name: expected a string, got " + jsonTypeName(x);
            t.name = x.get<std::string>();
        } else if (k == "friction" || k == "bounciness") {
            if (!x.is_number()) return k + ": expected a number, got " + jsonTypeName(x);
            (k == "friction" ? t.friction : t.bounciness) = x.get<float>();
        } else {
            return "unknown key '" + k + "' (name, friction, bounciness)";
        }
    }
    // Written as a negated comparison so that NaN, which fails every comparison, is rejected along
    // with negative values. The bounciness check does the same.
    if (!(t.friction >= 0)) return "friction must not be negative";
    if (!(t.bounciness >= 0 && t.bounciness <= 1)) return "bounciness must be 0..1";
    v = t;
    return {};
}

// Writes every key that read() knows, so reading the result back does not depend on the defaults.
Json FieldCodec<PhysicMaterial>::write(const PhysicMaterial& v, const RefContext&) {
    return {{"name", v.name}, {"friction", v.friction}, {"bounciness", v.bounciness}};
}

}  // namespace vt
