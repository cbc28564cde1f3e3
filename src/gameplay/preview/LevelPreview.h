#pragma once
// Developer scene support: builds one level file (content/levels/levelNN.json) under its object,
// so a level can be ridden on its own before the gameplay scene holds it. The level is `level`,
// or MainMenu::CurrentLevel when `level` is 0.
//
// Every frame it follows the live bike and writes one log line when the bike's frame first
// passes the level's "Finish" ("preview: past the finish at 41.3 s, x 512.4") and one when the
// bike crashes ("preview: crashed at 12.0 s, x 130.2"), for scripted rides to check.
#include <string>

#include "platform/core/Component.h"

class LevelPreview : public vt::Behaviour {
public:
    int level = 0;
    int trace = 0;  // > 0: a log line with the frame's position every `trace` frames

    // The level file of level n ("levels/level07.json").
    static std::string levelFile(int n);
    static inline bool pastFinish = false;
    static inline bool crashed = false;
    static inline float finishTime = -1;

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    float finishX_ = 0;
    bool hasFinish_ = false;
    float clock_ = 0;
    int traceCount_ = 0;
};
