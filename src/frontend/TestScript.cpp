/*
 * Runs a delayed scene change; the name given to invoke() is the one registered at the end, so a
 * rename must change both.
 */
#include "frontend/TestScript.h"

#include "platform/core/Log.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

void TestScript::start() { invoke("NewMethod", 4.0f); }

void TestScript::update() { engine().log().write("Test"); }

void TestScript::NewMethod() {
    engine().log().write("PreLoad");
    engine().scenes().loadScene(1);
    engine().log().write("PostLoad");
}

VT_COMPONENT(TestScript) { t.method("NewMethod", &TestScript::NewMethod); }
