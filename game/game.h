// The game's procedures, screen by screen, all working on the one GameState (game_state.h).
// Each returns 0 unless it says otherwise; none reports an error.
#pragma once

#include <cstdint>
#include <string_view>

#include "game_state.h"

// Start-up (startup.cpp).
int StartGame();
// The score and the level the menu's Play button starts, for the platform's records.
GameProgress ReadProgress();
// Loads every picture but the font strip, as start-up does before the display opens.
void LoadImages();
// Start-up's steps before the splash: the embedded pictures registered, every picture but the
// font strip loaded, and the display opened.
void LoadPicturesAndOpenDisplay();

// Logo splash (splash.cpp).
int ShowSplash();
// One frame's step of the logo's draw alpha (32-bit float arithmetic): up by 0.01 a frame, and
// once past 1.5 (`fadingOut` becomes 1) down by 0.01 a frame; it stops at its first value below 0.
float NextSplashAlpha(float alpha, int32_t& fadingOut);

// Title menu and level progression (title_menu.cpp).
int PlayGame();
int RunTitleMenu();

// One level from its briefing to its end (level.cpp).
void PlayLevel(int32_t redCount, int32_t greenCount, int32_t baseSpeed, int32_t levelNumber,
               int32_t targetScore);

// Level briefing (briefing.cpp).
void RunBriefing(int32_t levelNumber, int32_t targetScore);

// Balloon field (balloons.cpp).
void RollSpeed(TBalloon& balloon, int32_t baseSpeed);
void SpawnBalloons(int32_t redCount, int32_t greenCount, int32_t baseSpeed);
// Moves one balloon, draws it or returns it to the bottom; `green` adds the escape penalty.
void BalloonStep(TBalloon& balloon, bool green, int32_t baseSpeed);

// Shots, hits and scoring (shots.cpp).
void FiringCheck();
void ShotBookkeeping(TShot& shot);
void RedHitTest(TBalloon& balloon, TShot& shot);
void GreenHitTest(TBalloon& balloon, TShot& shot);
void EffectsPass();
// A shot's new running total after a hit worth `r` points: trunc(points + r), toward zero.
int32_t AddHitPoints(int32_t points, double r);

// Bitmap-font text (font_text.cpp).
TImage* LoadFontStrip(const char* url);
// Draws `text` from (x, y), 20 pixels a character. centreX and centreY are flags: kCentred centres
// the text on x or its cells on y, and any other value leaves that coordinate where it is.
void DrawFontText(std::string_view text, int32_t x, int32_t y, int32_t centreX, int32_t centreY);
inline constexpr int32_t kCentred = 1;
// Room for the base-10 text of any 32-bit integer ("-2147483648").
inline constexpr int kDecimalTextSize = 11;
// Writes the base-10 text of `value` (a leading "-" for negative values, no leading zeros) into
// `buffer` and returns it as a view of that buffer: no allocation.
std::string_view DecimalText(int32_t value, char (&buffer)[kDecimalTextSize]);

// 32-bit arithmetic that wraps instead of overflowing, for the clock and the score.
inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
// How many milliseconds `clock` is past `time` (negative: before it), as the wrapping signed
// difference, so that comparisons of clock readings survive the wrap of the 32-bit clock.
inline int32_t ClockSince(int32_t clock, int32_t time) {
  return static_cast<int32_t>(static_cast<uint32_t>(clock) - static_cast<uint32_t>(time));
}
