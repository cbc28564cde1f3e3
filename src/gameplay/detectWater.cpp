/*
 * Reports the contact in the log and does nothing else; a collider that is not a mesh is ignored
 * whatever its material.
 */
#include "gameplay/detectWater.h"

#include "platform/core/Log.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/scene/Registry.h"

void detectWater::onCollisionEnter(const vt::Collision& collision) {
    auto* mesh = dynamic_cast<vt::MeshCollider*>(collision.collider.get());
    if (mesh && mesh->material.name == "water") vt::log().write("Collided With Water");
}

VT_COMPONENT(detectWater) {}
