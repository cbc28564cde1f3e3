#pragma once
// Five seconds after it starts, loads the scene after the current one in the build list.
#include "platform/core/Component.h"

class loadingAd : public vt::Behaviour {
public:
    void LoadNextLevel();

protected:
    void start() override;
};
