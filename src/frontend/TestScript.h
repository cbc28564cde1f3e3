#pragma once
// Four seconds after it starts, loads the menu (build index 1), with a log line before and after;
// logs "Test" every frame.
#include "platform/core/Component.h"

class TestScript : public vt::Behaviour {
public:
    void NewMethod();

protected:
    void start() override;
    void update() override;
};
