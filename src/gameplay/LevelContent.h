#pragma once
// One child of LevelsToEnable: the content of one level, built only when the child is first
// activated, so the gameplay scene costs one level to load however many levels exist.
//   {"name": "Level 7", "active": false, "components": [{"type": "LevelContent", "file": "levels/level07.json"}]}
// The level may also be given inline ("level": {...}, a template object), as test fixtures do.
// A level that cannot be built is one log line; the child then stays empty.
#include <string>

#include "platform/core/Component.h"
#include "platform/scene/FieldCodec.h"

class LevelContent : public vt::Behaviour {
public:
    std::string file;  // a template under content/ ("levels/level01.json")
    vt::Json level;    // or the template itself

    bool built() const { return built_; }
    // "levels/levelNN.json" for level n (two digits at least).
    static std::string fileFor(int n);

protected:
    void awake() override;

private:
    bool built_ = false;
};
