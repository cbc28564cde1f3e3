#pragma once
// A loading screen with a progress bar. Three timed loads:
//   load_level          (start_loading; by itself 9 s after start on the splash, is_splash)
//                       loads "scene2" asynchronously, the bar shows the real progress
//   load_menu_level     (loading_menu_corotine) a bar of 101 frame steps of 0.01, then "MainMenu"
//   load_level_number   (pass_loading_level) a bar of 0.03 s steps; picks level 1..10, no load
// menuOnStart starts load_menu_level by itself before the first frame, and sets the time scale
// to 1 at arrival: a splash reached from a paused level must still move on to the menu.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/loop/Routine.h"

namespace vt {
class Slider;
class AsyncLoad;
}  // namespace vt

#include <memory>

class LoadLevel_splashScript : public vt::Behaviour {
public:
    vt::Ref<vt::Slider> slider;  // may be empty
    bool is_splash = false;
    bool menuOnStart = false;
    float load_val = 0;
    float load_started_value = 0.01f;
    std::shared_ptr<vt::AsyncLoad> asyncOpr;

    void start_loading();
    void loading_menu_corotine();
    void pass_loading_level(int level_number);

    // How many times the bar was set by the running sequence (tests and the report).
    int barUpdates = 0;

protected:
    void awake() override;
    void onEnable() override;
    void start() override;

private:
    void setBar(float v);
    vt::Routine load_level();
    vt::Routine load_menu_level();
    vt::Routine load_level_number(int level_num);
};
