/*
 * Leaves the current scene on a timer, working out the next index when the call fires, not at
 * start.
 */
#include "frontend/loadingAd.h"

#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

void loadingAd::start() { invoke("LoadNextLevel", 5.0f); }

void loadingAd::LoadNextLevel() { engine().scenes().loadScene(engine().scenes().currentIndex() + 1); }

VT_COMPONENT(loadingAd) { t.method("LoadNextLevel", &loadingAd::LoadNextLevel); }
