// One level: the briefing, the balloons, then a frame loop until Escape or a beaten target.
#include "game.h"

namespace {

void HeadUpDisplay() {
  char buffer[kDecimalTextSize];
  DrawFontText(DecimalText(game.score, buffer), 720, 25, kCentred, kCentred);
  DrawFontText("score", 590, 25, kCentred, kCentred);
}

void Sky() {
  SetDrawScale(1.0f, 1.0f);
  SetBlendMode(BLEND_ALPHA);
  DrawSprite(game.imgBackground, 0.0f, 0.0f, 0);
}

// Escape or a score above the target ends the level; tested before anything moves, so the frame
// still runs to its end.
void EndTests(int32_t targetScore) {
  if (KeyPresses(KEY_ESCAPE) != 0) game.levelOver = 1;
  if (game.score > targetScore) {
    game.currentLevel += 1;
    game.levelOver = 1;
  }
}

// Each red balloon in ascending order of record identity: its step, the firing check, then each
// shot's bookkeeping and hit test against it.
void RedPass(int32_t baseSpeed) {
  game.redBalloons.SortByIdentity();
  game.redBalloons.Visit([baseSpeed](TBalloon& balloon) {
    BalloonStep(balloon, false, baseSpeed);
    FiringCheck();
    game.shots.Visit([&balloon](TShot& shot) {
      ShotBookkeeping(shot);
      RedHitTest(balloon, shot);
    });
  });
}

// Each green balloon: its step, then each shot's hit test against it.
void GreenPass(int32_t baseSpeed) {
  game.greenBalloons.Visit([baseSpeed](TBalloon& balloon) {
    BalloonStep(balloon, true, baseSpeed);
    game.shots.Visit([&balloon](TShot& shot) {
      GreenHitTest(balloon, shot);
      SetDrawScale(1.0f, 1.0f);
    });
  });
}

// The crosshair, centred on the pointer.
void Crosshair() {
  CenterHandle(game.imgCrosshair);
  SetBlendMode(BLEND_ALPHA);
  SetDrawScale(1.0f, 1.0f);
  const int32_t pointerX = PointerX();
  const int32_t pointerY = PointerY();
  DrawSprite(game.imgCrosshair, static_cast<float>(pointerX), static_cast<float>(pointerY), 0);
  SetDrawRotation(0.0f);
}

void LevelFrame(int32_t baseSpeed, int32_t targetScore) {
  Sky();
  EndTests(targetScore);
  RedPass(baseSpeed);
  game.spinAngle += 3.0f;  // turns the hit effects 3 degrees a frame
  GreenPass(baseSpeed);
  EffectsPass();
  Crosshair();
  HeadUpDisplay();
  ShowFrame(-1);
  ClearScreen();
}

}  // namespace

void PlayLevel(int32_t redCount, int32_t greenCount, int32_t baseSpeed, int32_t levelNumber,
               int32_t targetScore) {
  HidePointer();
  RunBriefing(levelNumber, targetScore);
  SpawnBalloons(redCount, greenCount, baseSpeed);
  game.levelOver = 0;
  while (game.levelOver == 0) LevelFrame(baseSpeed, targetScore);
}
