// The publisher's logo: five seconds on the clock, faded in and out by frame count.
#include "game.h"

float NextSplashAlpha(float alpha, int32_t& fadingOut) {
  // Once below 0 the logo is gone for good: the fade stops there.
  if (alpha < 0.0f) return alpha;
  alpha = alpha + 0.01f;
  if (alpha > 1.5f) fadingOut = 1;
  if (fadingOut == 1) alpha = alpha - 0.02f;
  return alpha;
}

namespace {
constexpr int32_t kSplashMillis = 5000;
}  // namespace

int ShowSplash() {
  float alpha = 0.0f;
  int32_t fadingOut = 0;
  HidePointer();
  // The clock wraps; so does the end time. A start within 5000 ms of the largest reading thus
  // ends the splash before its first frame. A start just short of that could see the clock jump
  // past the end time and wrap below it, so the five seconds since the start bound it too.
  const int32_t splashStart = ClockMillis();
  const int32_t splashEnd = WrapAdd(splashStart, kSplashMillis);
  for (int32_t now = splashStart; now < splashEnd && ClockSince(now, splashStart) < kSplashMillis;
       now = ClockMillis()) {
    alpha = NextSplashAlpha(alpha, fadingOut);
    ClearScreen();
    SetBlendMode(BLEND_ALPHA);
    CenterHandle(game.imgLogo);
    SetDrawAlpha(alpha);
    DrawSprite(game.imgLogo, 400, 300, 0);
    ShowFrame(-1);
  }
  return 0;
}
