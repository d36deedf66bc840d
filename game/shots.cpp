// Shots, hits and scoring: firing, the live window, the hit tests, the points and the effects.
// A shot's effects are its fireball and, once it has scored, its ring of stars and points total.
#include "game.h"

namespace {

constexpr int32_t kArmDelay = 70;         // ms after the click
constexpr int32_t kLiveWindow = 350;      // ms after armTime
constexpr int32_t kFirstAnimDelay = 200;  // ms after the click
constexpr int32_t kAnimDelay = 500;       // ms after each advance
constexpr int32_t kHighestStoredCell = 24;
constexpr float kFirstEffectScale = 0.7f;
constexpr float kEffectGrowth = 0.0003f;  // per red-balloon visit

// The hit boxes, from a balloon's top-left corner and scaled by its scale: the red one spans 90 by
// 110; the green one runs from 20 in (unscaled) to 80 across and 185 down.
constexpr double kRedBoxWidth = 90.0;
constexpr double kRedBoxHeight = 110.0;
constexpr double kGreenBoxInset = 20.0;
constexpr double kGreenBoxRight = 80.0;
constexpr double kGreenBoxBottom = 185.0;

// What a hit draws at random, between two bounds: the balloon's knock-back speed (negative: it
// falls) and the points added to the shot's total.
struct Bounds {
  double a, b;  // as RandomReal takes them
};
constexpr Bounds kRedKnockBack{-190.0, -280.0};
constexpr Bounds kRedPoints{-50.0, -30.0};
constexpr Bounds kGreenPoints{30.0, 80.0};
constexpr Bounds kGreenKnockBack{-1050.0, -900.0};

// Both hit tests compare in double precision: the single-precision balloon fields and the
// integer shot coordinates are widened, and products are not rounded to single precision.

void Fireball(TShot& shot) {
  if (ClockSince(ClockMillis(), shot.animUntil) < 0) {
    shot.blastCell += 1;
    shot.animUntil = WrapAdd(ClockMillis(), kAnimDelay);
  }
  CenterHandle(game.imgBlast);
  SetDrawAlpha(1.0f);
  SetBlendMode(BLEND_ALPHA);
  DrawSprite(game.imgBlast, static_cast<float>(shot.x), static_cast<float>(shot.y), shot.blastCell);
  if (shot.blastCell > kHighestStoredCell) shot.blastCell = kHighestStoredCell;
}

void RingOfStars(const TShot& shot) {
  SetDrawScale(shot.effectScale, shot.effectScale);
  SetDrawRotation(game.spinAngle);
  CenterHandle(game.imgExplosion);
  DrawSprite(game.imgExplosion, static_cast<float>(shot.x), static_cast<float>(shot.y), 0);
  SetDrawRotation(0.0f);
  SetDrawScale(1.0f, 1.0f);
}

}  // namespace

int32_t AddHitPoints(int32_t points, double r) {
  return static_cast<int32_t>(points + r);  // truncation toward zero
}

void FiringCheck() {
  // One shot however many presses were counted since the last query.
  if (MouseClicks(MOUSE_LEFT) == 0) return;
  TShot& shot = game.shots.AppendNew();
  shot.x = PointerX();
  shot.y = PointerY();
  shot.armTime = WrapAdd(ClockMillis(), kArmDelay);
  shot.state = TShot::kPending;
  shot.effectScale = kFirstEffectScale;
  shot.animUntil = WrapAdd(ClockMillis(), kFirstAnimDelay);
}

void ShotBookkeeping(TShot& shot) {
  shot.effectScale += kEffectGrowth;
  // Wrapping differences: away from the wrap these are clock > armTime + 350 and clock > armTime.
  const int32_t sinceArmed = ClockSince(ClockMillis(), shot.armTime);
  if (sinceArmed > kLiveWindow) {
    shot.state = TShot::kSpent;
  } else if (sinceArmed > 0) {
    shot.state = TShot::kLive;
  }
}

void RedHitTest(TBalloon& balloon, TShot& shot) {
  const double bx = balloon.x, by = balloon.y, scale = balloon.scale;
  const double sx = shot.x, sy = shot.y;
  if (bx < sx && bx > sx - kRedBoxWidth * scale && by > sy - kRedBoxHeight * scale && by < sy &&
      shot.state == TShot::kLive) {
    balloon.speed = static_cast<float>(RandomReal(kRedKnockBack.a, kRedKnockBack.b));
    shot.points = AddHitPoints(shot.points, RandomReal(kRedPoints.a, kRedPoints.b));
    game.score = WrapAdd(game.score, shot.points);
  }
}

void GreenHitTest(TBalloon& balloon, TShot& shot) {
  const double gx = balloon.x, gy = balloon.y, scale = balloon.scale;
  const double sx = shot.x, sy = shot.y;
  if (gx < sx - kGreenBoxInset && gx > sx - kGreenBoxRight * scale &&
      gy > sy - kGreenBoxBottom * scale && gy < sy - kGreenBoxInset && shot.state == TShot::kLive) {
    shot.points = AddHitPoints(shot.points, RandomReal(kGreenPoints.a, kGreenPoints.b));
    balloon.speed = static_cast<float>(RandomReal(kGreenKnockBack.a, kGreenKnockBack.b));
    game.score = WrapAdd(game.score, shot.points);
  }
}

void EffectsPass() {
  game.shots.Visit([](TShot& shot) {
    if (shot.state == TShot::kLive && shot.points == 0) Fireball(shot);
    if (shot.state == TShot::kLive && shot.points != 0) {
      RingOfStars(shot);
      Fireball(shot);
      SetBlendMode(BLEND_ALPHA);
      char buffer[kDecimalTextSize];
      DrawFontText(DecimalText(shot.points, buffer), shot.x - 5, shot.y, kCentred, kCentred);
    }
    // A pending shot is neither drawn nor removed; a spent one is removed during the visit.
    if (shot.state == TShot::kSpent) game.shots.Remove(shot);
  });
}
