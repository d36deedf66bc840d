// The game's shared state, its two record types and the named values of their fields.
// The game is a set of plain procedures over the one GameState; every procedure returns 0, which
// no caller uses. Record types carry a T prefix (TBalloon, TShot, like the platform's TImage and
// TList). Every field is a plain 32-bit value, flags too: an int32_t holding 0 or 1, which the
// game sets and tests as the numbers 0 and 1.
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
  // The values of `state`, an int32_t like the record's other fields. A shot is pending from its
  // click until the clock passes armTime, live for the next 350 ms, then spent and removed.
  static constexpr int32_t kPending = 2;
  static constexpr int32_t kLive = 1;
  static constexpr int32_t kSpent = 0;

  int32_t x = 0;  // pointer position at the click
  int32_t y = 0;
  int32_t state = 0;         // kPending, kLive or kSpent
  int32_t armTime = 0;       // click time + 70 ms: live once the clock is past it
  int32_t points = 0;        // running total of the points the shot has earned
  float effectScale = 0.0f;  // draw scale of the ring of stars
  int32_t animUntil = 0;     // the fireball advances a cell while the clock is before this
  int32_t blastCell = 0;     // fireball cell drawn last
};

// The values of GameState::menuChoice besides the level numbers.
inline constexpr int32_t kMenuQuit = 0;       // Escape or the close box: the game ends
inline constexpr int32_t kMenuStartOver = 6;  // Play after level 5 won: level 1 again, score 0
inline constexpr int32_t kMenuGameWon = 7;    // Play after that replay of level 1 won

// Every field is read and written by the game's procedures only; the platform never sees it.
struct GameState {
  int32_t screenWidth = 800;  // display pixels, fixed: the display's size and the spawn range
  int32_t screenHeight = 600;
  int32_t score = 0;  // carried from level to level; may go negative; wraps at 32 bits
  // The level the menu's Play button starts, one up each time a level's target is beaten
  // (level.cpp): 1 to 5, then kMenuStartOver after level 5 and kMenuGameWon after its replay.
  int32_t currentLevel = 1;
  // The result of a menu visit (title_menu.cpp): kMenuQuit, a level number 1 to 5, kMenuStartOver
  // or kMenuGameWon. An int, not an enumeration, because Play copies currentLevel into it.
  int32_t menuChoice = 0;
  int32_t menuDone = 0;    // 1 once this frame's menu input decided the visit, else 0
  int32_t menuEscape = 0;  // 1 in a menu frame where Escape was pressed, else 0
  // 1 in a menu frame with a click, or once a briefing's click (or held Enter or Escape) ends
  // it; set back to 0 before each briefing, so level play reads 1 throughout.
  int32_t mouseClicked = 0;
  int32_t levelOver = 0;   // 0 while a level runs; 1 once Escape or a beaten target ends it
  float spinAngle = 0.0f;  // degrees; +3 each level frame, turns the hit effects, never reset

  // The balloons of the level being played (empty outside a level), visited in order of record
  // identity, and the shots fired in it (pending or live; spent ones are removed).
  TList<TBalloon> redBalloons;
  TList<TBalloon> greenBalloons;
  TList<TShot> shots;

  // Loaded at start-up, never replaced (nullptr if a picture failed to load: drawn as nothing).
  TImage* imgBackground = nullptr;    // the level's sky
  TImage* imgCrosshair = nullptr;     // drawn at the pointer in a level
  TImage* imgMenu = nullptr;          // title menu, before the first level
  TImage* imgMenuPause = nullptr;     // menu after a level left with Escape
  TImage* imgMenuComplete = nullptr;  // menu after a level won
  TImage* imgRedBalloon = nullptr;
  TImage* imgExplosion = nullptr;     // the ring of stars of a shot's effect
  TImage* imgGreenBalloon = nullptr;  // a strip of 5 cells
  TImage* imgLogo = nullptr;          // the splash
  TImage* imgBlast = nullptr;         // the fireball, a strip of 26 cells
  TImage* imgFont = nullptr;          // the font strip, loaded once the display is open
};

// The one game state of the run.
extern GameState game;
