#pragma once
// Keeps the bike on the course: a bike whose frame falls well below the lowest ground, or rides
// past either end of the ground, can never come back, so it is a crash like any other (the rider
// is released, the level fails, R and C and the fail panel work). The course is the union of the
// bounds of every solid collider tagged "Ground", taken once the physics has stepped.
//   {"type": "CourseBounds", "fallDepth": 8, "endMargin": 6}
#include "platform/core/Component.h"

class CourseBounds : public vt::Behaviour {
public:
    float fallDepth = 8;  // metres below the lowest ground
    float endMargin = 6;  // metres beyond the first and last ground

    bool known() const { return known_; }
    float minX() const { return minX_; }
    float maxX() const { return maxX_; }
    float minY() const { return minY_; }
    // True when a point is off the course (only once the course is known).
    bool outside(float x, float y) const;

protected:
    void update() override;

private:
    bool measure();

    bool known_ = false;
    float minX_ = 0, maxX_ = 0, minY_ = 0;
};
