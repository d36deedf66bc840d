// Balloons' hit boxes, for the tests and tools that check hits or aim at balloons.
#pragma once

#include <cstdint>

#include "game_state.h"

// Whether a live shot at (x, y) hits the balloon where it stands, compared in double precision
// with strict bounds as the game compares them.
bool InRedBox(const TBalloon& b, int32_t x, int32_t y);
bool InGreenBox(const TBalloon& b, int32_t x, int32_t y);

// The area a shot's point must lie strictly inside to hit a balloon: left < x < right and
// top < y < bottom.
struct HitBox {
  double left, right, top, bottom;
  double MiddleX() const { return (left + right) / 2.0; }
  double MiddleY() const { return (top + bottom) / 2.0; }
};

// The balloon's hit box `frames` frames from now, the balloon moving as it does in this frame (up
// by its speed each frame): where to aim a shot that goes live then.
HitBox RedHitBox(const TBalloon& balloon, int frames = 0);
HitBox GreenHitBox(const TBalloon& balloon, int frames = 0);
