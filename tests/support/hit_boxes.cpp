// Balloons' hit boxes, compared as the game compares them.
#include "hit_boxes.h"

// Tests a shot's point against a balloon's box, or gives that box as edges some frames ahead; each
// test and its edges state the same bounds, so they must change together.
bool InRedBox(const TBalloon& b, int32_t x, int32_t y) {
  double bx = b.x, by = b.y, s = b.scale, sx = x, sy = y;
  return bx < sx && bx > sx - 90.0 * s && by > sy - 110.0 * s && by < sy;
}

bool InGreenBox(const TBalloon& b, int32_t x, int32_t y) {
  double gx = b.x, gy = b.y, s = b.scale, sx = x, sy = y;
  // The 20-pixel inset isn't scaled: at scale 0.5 x spans 20 to 40 past the balloon's, and at 0.25
  // nothing fits.
  return gx < sx - 20.0 && gx > sx - 80.0 * s && gy > sy - 185.0 * s && gy < sy - 20.0;
}

HitBox RedHitBox(const TBalloon& balloon, int frames) {
  double x = balloon.x, y = balloon.y - frames * double{balloon.speed}, s = balloon.scale;
  return {x, x + 90.0 * s, y, y + 110.0 * s};
}

HitBox GreenHitBox(const TBalloon& balloon, int frames) {
  double x = balloon.x, y = balloon.y - frames * double{balloon.speed}, s = balloon.scale;
  return {x + 20.0, x + 80.0 * s, y + 20.0, y + 185.0 * s};
}
