// The balloon field: spawning, the speed law and each balloon's step in a frame.
// A balloon that leaves through the top returns to the bottom; a green one costs the player points.
#include "game.h"

namespace {

// The scale and speed-factor ranges start at the float values 0.7f and 0.8f, widened to double.
constexpr double kScaleLow = static_cast<double>(0.7f);        // 0.699999988079071
constexpr double kSpeedFactorLow = static_cast<double>(0.8f);  // 0.800000011920929
constexpr int32_t kPointsPerSpeedStep = 4000;  // each full 4000 (either sign): 1 pixel a frame
constexpr int32_t kSpawnLeft = 10;
constexpr int32_t kSpawnRightMargin = 100;  // the right-most x is this far from the right edge
constexpr int32_t kSpawnYLow = 600;
constexpr int32_t kSpawnYHigh = 1000;
constexpr float kReturnY = 600.0f;
constexpr float kRefreshLine = 700.0f;  // a speed is re-rolled while y > 700
constexpr float kTopExit = -200.0f;     // y <= -200 has left through the top
constexpr int32_t kEscapePenalty = 30;

float RandomSpawnX() {
  return static_cast<float>(RandomInt(kSpawnLeft, game.screenWidth - kSpawnRightMargin));
}

void SpawnInto(TList<TBalloon>& balloons, int32_t count, int32_t baseSpeed) {
  // Per balloon the draws come in this order: scale, speed factor, x, y.
  // The records lie in one block in the order they are made, so that ordering them by identity
  // gives the same order in every run, whatever the allocator does.
  balloons.Reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (int32_t i = 0; i < count; ++i) {
    TBalloon& balloon = balloons.AppendNew();
    balloon.scale = static_cast<float>(RandomReal(kScaleLow, 1.0));
    RollSpeed(balloon, baseSpeed);
    balloon.x = RandomSpawnX();
    balloon.y = static_cast<float>(RandomInt(kSpawnYLow, kSpawnYHigh));
  }
}

}  // namespace

void RollSpeed(TBalloon& balloon, int32_t baseSpeed) {
  const double scale = balloon.scale;
  const double factor = RandomReal(kSpeedFactorLow, 2.0);
  // Integer division truncates toward zero: -3999 to 3999 add 0, -4000 to -7999 add -1.
  const int32_t scoreStep = game.score / kPointsPerSpeedStep;
  balloon.speed = static_cast<float>(baseSpeed + scale * scale * scale * factor + scoreStep);
}

void SpawnBalloons(int32_t redCount, int32_t greenCount, int32_t baseSpeed) {
  SpawnInto(game.redBalloons, redCount, baseSpeed);
  SpawnInto(game.greenBalloons, greenCount, baseSpeed);
}

void BalloonStep(TBalloon& balloon, bool green, int32_t baseSpeed) {
  balloon.y = balloon.y - balloon.speed;  // single precision
  if (balloon.y > kRefreshLine) RollSpeed(balloon, baseSpeed);
  if (balloon.y > kTopExit) {
    SetBlendMode(BLEND_ALPHA);
    SetDrawScale(balloon.scale, balloon.scale);
    DrawSprite(green ? game.imgGreenBalloon : game.imgRedBalloon, balloon.x, balloon.y, 0);
  } else {
    // Left through the top: back to the bottom with a new x and speed; scale never changes.
    RollSpeed(balloon, baseSpeed);
    balloon.x = RandomSpawnX();
    balloon.y = kReturnY;
    if (green) game.score = WrapAdd(game.score, -kEscapePenalty);  // no lower bound
  }
}
