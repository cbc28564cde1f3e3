/*
 * Moves a progress bar and then leaves the screen, by one of three routines that each advance a
 * step and yield to the engine. Only load_level() follows a real load; the other two fill the bar
 * by counting a float upwards at a fixed step. At its end load_level() destroys the screen, while
 * the others deactivate it, so it can be enabled again.
 */
#include "frontend/LoadLevel_splashScript.h"

#include "frontend/MainMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Slider.h"

void LoadLevel_splashScript::awake() {
    if (menuOnStart) engine().time().setTimeScale(1);
}

void LoadLevel_splashScript::onEnable() {
    // load_level_number() leaves this at 1 or more; without the reset its loop would end at once
    // the next time the screen is shown.
    load_val = 0;
    if (slider) slider->setValue(0);
}

void LoadLevel_splashScript::start() {
    if (is_splash) invoke("start_loading", 9.0f);
    if (menuOnStart) loading_menu_corotine();
}

void LoadLevel_splashScript::setBar(float v) {
    ++barUpdates;
    if (slider) slider->setValue(v);
}

void LoadLevel_splashScript::start_loading() { startRoutine(load_level()); }
void LoadLevel_splashScript::loading_menu_corotine() { startRoutine(load_menu_level()); }

void LoadLevel_splashScript::pass_loading_level(int level_number) {
    // Overrides the registered field. A step above zero is what ends the loop: 0.01 every 0.03 s
    // fills the bar in about 3 s.
    load_started_value = 0.01f;
    startRoutine(load_level_number(level_number));
}

vt::Routine LoadLevel_splashScript::load_level() {
    asyncOpr = engine().scenes().loadSceneAsync("scene2");
    if (!asyncOpr) co_return;
    // The screen outlives the swap so it can see the load done, restore the time scale and go.
    if (!gameObject().transform().parent()) world().dontDestroyOnLoad(gameObject());
    for (;;) {
        // A failed load ends the same way as a finished one, so the screen does not stay up for
        // good.
        if (asyncOpr->isDone() || asyncOpr->failed()) {
            engine().time().setTimeScale(1);
            world().destroy(gameObject());
            co_return;
        }
        setBar(asyncOpr->progress());
        co_await vt::nextFrame();
    }
}

vt::Routine LoadLevel_splashScript::load_menu_level() {
    float i = 0;
    for (;;) {
        if (i > 1) {
            engine().scenes().loadScene("MainMenu");
            gameObject().setActive(false);
            co_return;
        }
        i += 0.01f;
        setBar(i);
        co_await vt::nextFrame();
    }
}

vt::Routine LoadLevel_splashScript::load_level_number(int level_num) {
    while (load_val < 1) {
        load_val += load_started_value;
        setBar(load_val);
        co_await vt::waitSeconds(0.03);
    }
    // Outside 1 to 10 the earlier choice stays: 11 leaves CurrentLevel as it was.
    if (level_num >= 1 && level_num <= 10) MainMenu::CurrentLevel = level_num;
    engine().time().setTimeScale(1);
    gameObject().setActive(false);
}

VT_COMPONENT(LoadLevel_splashScript) {
    t.field("slider", &LoadLevel_splashScript::slider);
    t.field("is_splash", &LoadLevel_splashScript::is_splash);
    t.field("menuOnStart", &LoadLevel_splashScript::menuOnStart);
    t.field("load_started_value", &LoadLevel_splashScript::load_started_value);
    t.method("start_loading", &LoadLevel_splashScript::start_loading);
    t.method("loading_menu_corotine", &LoadLevel_splashScript::loading_menu_corotine);
    t.method("pass_loading_level", &LoadLevel_splashScript::pass_loading_level);
}
