#pragma once
// The "physics" section of content/project.json. Every key is optional; a value of the wrong type
// or out of range keeps the default and writes one "PHYSICS:" log line.
//   gravity              [0, -9.81, 0]
//   solverIterations     20
//   erp                  0.5    error reduction of joints (and of contacts unless contactErp is set)
//   contactErp           erp
//   splitImpulse         true   deep penetration is resolved without adding energy
//   splitImpulsePenetrationThreshold  -0.04  shallower penetration than this is pushed out with
//                               velocity (Bullet's default; a hard landing hops a little)
//   queriesHitTriggers   true   ray casts with QueryTriggers::UseGlobal report triggers
//   sleeping             false  bodies at rest keep simulating (no wake-up surprises); true lets
//                               resting bodies sleep until something touches or moves them
//   sleepDelay           2      seconds a body must be still before it sleeps
//   neverSleepLayers     []     with sleeping on, bodies on these layers stay awake all the same
//                               (the bike and its rider: their feel must not depend on it)
//   margin               0.04   collision margin of shapes on bodies
//   staticMargin         0      margin of static shapes: ground boxes are exact, so a short probe
//                               ray and the contacts agree on where the ground is
//   jointSolverIterations {}    solver iterations for the joints of bodies on a layer, in place of
//                               solverIterations: {"Ragdoll": 4, "Motorcycle": 10} (the project's)
//   ignoreLayerCollisions []    pairs of layer names that start ignored: [["Motorcycle", "Ragdoll"]]
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace vt {

class Log;

struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};
    int solverIterations = 20;
    float erp = 0.5f;
    float contactErp = 0.5f;
    bool splitImpulse = true;
    float splitImpulsePenetrationThreshold = -0.04f;
    bool queriesHitTriggers = true;
    bool sleeping = false;
    float margin = 0.04f;
    float staticMargin = 0;
    std::vector<std::pair<std::string, std::string>> ignoreLayerCollisions;
    float sleepDelay = 2;
    std::vector<std::pair<std::string, int>> jointSolverIterations;  // layer name, iterations
    std::vector<std::string> neverSleepLayers;

    static PhysicsSettings fromJson(const nlohmann::json& section, Log& log);
};

}  // namespace vt
