/*
 * Builds the physics settings from one section of the project file, starting from the defaults and
 * overwriting a scalar only after its value has passed its check. Numbers and switches go through
 * small readers that leave the field alone when the key is missing or bad. Lists are filled entry
 * by entry and emptied again if one entry is wrong. Each key is judged on its own, so one mistake
 * does not cost the others.
 */
#include "platform/physics/PhysicsSettings.h"

#include "platform/core/JsonNumbers.h"
#include "platform/core/Log.h"

namespace vt {

namespace {

void bad(Log& log, const std::string& key, const std::string& why) {
    log.write("PHYSICS: project.json physics." + key + ": " + why + ", using the default");
}

void readFloat(const nlohmann::json& s, const char* key, float& out, float lo, float hi, Log& log) {
    auto it = s.find(key);
    if (it == s.end()) return;
    float v = 0;
    if (!jsonToFloat(*it, v)) return bad(log, key, "expected a number");
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // rejected too. The bounds themselves are allowed.
    if (!(v >= lo && v <= hi)) return bad(log, key, "out of range");
    out = v;
}

void readBool(const nlohmann::json& s, const char* key, bool& out, Log& log) {
    auto it = s.find(key);
    if (it == s.end()) return;
    if (!it->is_boolean()) return bad(log, key, "expected true or false");
    out = it->get<bool>();
}

}  // namespace

PhysicsSettings PhysicsSettings::fromJson(const nlohmann::json& s, Log& log) {
    PhysicsSettings p;
    // A null section gives the defaults without a log line; any other non-object is reported.
    if (s.is_null()) return p;
    if (!s.is_object()) {
        log.write("PHYSICS: project.json physics: expected an object, using the defaults");
        return p;
    }
    if (auto it = s.find("gravity"); it != s.end()) {
        // Parsed into a local so that a bad third number cannot leave gravity half changed.
        Vec3 g;
        if (it->is_array() && it->size() == 3 && jsonToFloat((*it)[0], g.x) && jsonToFloat((*it)[1], g.y) &&
            jsonToFloat((*it)[2], g.z))
            p.gravity = g;
        else
            bad(log, "gravity", "expected [x, y, z]");
    }
    if (auto it = s.find("solverIterations"); it != s.end()) {
        if (!jsonToInt(*it, 1, 1000, p.solverIterations))
            bad(log, "solverIterations", "expected a whole number 1..1000");
    }
    readFloat(s, "erp", p.erp, 0, 1, log);
    // This copy must come after erp is read and before contactErp is: with erp 0.3 and no
    // contactErp, contacts get 0.3 too. A rejected contactErp also leaves erp's value here.
    p.contactErp = p.erp;
    readFloat(s, "contactErp", p.contactErp, 0, 1, log);
    readBool(s, "splitImpulse", p.splitImpulse, log);
    readFloat(s, "splitImpulsePenetrationThreshold", p.splitImpulsePenetrationThreshold, -1, 0, log);
    readBool(s, "queriesHitTriggers", p.queriesHitTriggers, log);
    readBool(s, "sleeping", p.sleeping, log);
    readFloat(s, "sleepDelay", p.sleepDelay, 0.02f, 60, log);
    readFloat(s, "margin", p.margin, 0, 1, log);
    readFloat(s, "staticMargin", p.staticMargin, 0, 1, log);
    if (auto it = s.find("ignoreLayerCollisions"); it != s.end()) {
        bool ok = it->is_array();
        if (ok)
            for (auto& pair : *it) {
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                    ok = false;
                    break;
                }
                p.ignoreLayerCollisions.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
            }
        if (!ok) {
            // Pairs ahead of the bad one were already added; clearing them makes the list all or
            // nothing.
            p.ignoreLayerCollisions.clear();
            bad(log, "ignoreLayerCollisions", "expected a list of [layer, layer] name pairs");
        }
    }
    if (auto it = s.find("jointSolverIterations"); it != s.end()) {
        bool ok = it->is_object();
        if (ok)
            for (auto& [layer, n] : it->items()) {
                // A value written as 4.0 is refused, because the JSON library stores it as a
                // floating-point number.
                if (!n.is_number_integer() || n.get<int>() < 1 || n.get<int>() > 1000) {
                    ok = false;
                    break;
                }
                p.jointSolverIterations.emplace_back(layer, n.get<int>());
            }
        if (!ok) {
            p.jointSolverIterations.clear();
            bad(log, "jointSolverIterations", "expected {\"layer\": whole number 1..1000, ...}");
        }
    }
    if (auto it = s.find("neverSleepLayers"); it != s.end()) {
        bool ok = it->is_array();
        if (ok)
            for (auto& name : *it) {
                if (!name.is_string()) {
                    ok = false;
                    break;
                }
                // Names are stored as given and not looked up here, so a misspelt layer goes
                // unreported at this point.
                p.neverSleepLayers.push_back(name.get<std::string>());
            }
        if (!ok) {
            p.neverSleepLayers.clear();
            bad(log, "neverSleepLayers", "expected a list of layer names");
        }
    }
    return p;
}

}  // namespace vt
