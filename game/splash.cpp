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

int ShowSplash() {
  float alpha = 0.0f;
  int32_t fadingOut = 0;
  HidePointer();
  // The clock wraps; so does the end time (through unsigned arithmetic, to stay defined). A
  // start within 5000 ms of the largest reading thus ends the splash before its first frame.
  const auto splashEnd = static_cast<int32_t>(static_cast<uint32_t>(ClockMillis()) + 5000u);
  while (ClockMillis() < splashEnd) {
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
