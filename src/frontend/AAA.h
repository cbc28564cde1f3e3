#pragma once
// Three seconds after it starts, loads the menu (build index 1).
#include "platform/core/Component.h"

class AAA : public vt::Behaviour {
public:
    void Up();

protected:
    void start() override;
};
