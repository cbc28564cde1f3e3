/*
 * Schedules Up() by its name for a delayed switch to scene 1.
 */
#include "frontend/AAA.h"

#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

void AAA::start() { invoke("Up", 3.0f); }

void AAA::Up() { engine().scenes().loadScene(1); }

VT_COMPONENT(AAA) { t.method("Up", &AAA::Up); }
