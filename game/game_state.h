// The game's shared state and its two record types. The game is a set of plain procedures over
// the one GameState; every procedure returns 0, which no caller uses.
#pragma once

#include <cstdint>

#include "platform.h"
#include "tlist.h"

// One balloon; red or green by the list that holds it.
struct TBalloon {
  float x = 0.0f;      // top-left corner of the drawn image
  float y = 0.0f;      // decreases as the balloon rises
  float scale = 0.0f;  // [0.7, 1.0): draw scale, hit-box factor, and (cubed) speed factor
  float speed = 0.0f;  // pixels a frame upward; negative while a hit balloon falls
};

// One fired shot and its effect.
struct TShot {
  int32_t x = 0;  // pointer position at the click
  int32_t y = 0;
  int32_t state = 0;    // 2 pending, 1 live, 0 spent
  int32_t armTime = 0;  // click time + 70 ms: live once the clock is past it
  int32_t points = 0;   // running total of the points the shot has earned
  float effectScale = 0.0f;  // draw scale of the ring of stars
  int32_t animUntil = 0;     // the fireball advances a cell while the clock is before this
  int32_t blastCell = 0;     // fireball cell drawn last
};

struct GameState {
  int32_t screenWidth = 800;
  int32_t screenHeight = 600;
  int32_t score = 0;         // carried from level to level; may go negative
  int32_t currentLevel = 1;  // the level the menu's Play button starts (1 to 7)
  int32_t menuChoice = 0;    // result of a menu visit: 0 quit, 1 to 5 a level, 6 start over, 7 won
  int32_t menuDone = 0;      // flags hold 0 or 1
  int32_t menuEscape = 0;
  int32_t mouseClicked = 0;
  int32_t levelOver = 0;
  float spinAngle = 0.0f;  // degrees; turns the hit effects, never reset

  TList<TBalloon> redBalloons;
  TList<TBalloon> greenBalloons;
  TList<TShot> shots;

  // Loaded at start-up, never replaced.
  TImage* imgBackground = nullptr;
  TImage* imgCrosshair = nullptr;
  TImage* imgMenu = nullptr;
  TImage* imgMenuPause = nullptr;
  TImage* imgMenuComplete = nullptr;
  TImage* imgRedBalloon = nullptr;
  TImage* imgExplosion = nullptr;
  TImage* imgGreenBalloon = nullptr;
  TImage* imgLogo = nullptr;
  TImage* imgBlast = nullptr;
  TImage* imgFont = nullptr;
};

// The one game state of the run.
extern GameState game;
