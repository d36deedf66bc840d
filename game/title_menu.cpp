// The title menu, the hub between levels, and the progression through the five levels.
#include "game.h"
#include "level_table.h"
#include "menu_hot_spots.h"

namespace {

bool PointerInside(const HotSpot& spot) {
  const int32_t x = PointerX();
  const int32_t y = PointerY();
  return x >= spot.left && x <= spot.right && y >= spot.top && y <= spot.bottom;
}

bool ClickedOn(const HotSpot& spot) { return PointerInside(spot) && game.mouseClicked == 1; }

// The image of this visit, fixed by how the last level ended. menuChoice is kMenuQuit here
// only before the first level, as its first value: a visit that chose to quit has no next visit.
TImage* MenuImage() {
  if (game.menuChoice == kMenuQuit) return game.imgMenu;
  if (game.menuChoice == game.currentLevel) return game.imgMenuPause;
  return game.imgMenuComplete;
}

void MenuFrame(TImage* image) {
  CenterHandle(image);
  DrawSprite(image, 400, 300, 0);
  game.mouseClicked = MouseClicks(MOUSE_LEFT) != 0 ? 1 : 0;
  if (KeyPresses(KEY_ESCAPE) != 0) {
    game.menuEscape = 1;
    game.menuDone = 1;
    game.menuChoice = kMenuQuit;
  } else {
    game.menuEscape = 0;
  }
  if (ClickedOn(kPlayButton)) {
    game.menuDone = 1;
    game.menuChoice = game.currentLevel;
  }
  if (ClickedOn(kCloseBox)) {
    game.menuDone = 1;
    game.menuChoice = kMenuQuit;
  }
  // A link opens at most once a frame, however many clicks the frame counted.
  if (ClickedOn(kHomePageLink)) OpenWebLink(CLOUDPOP_HOME_PAGE_URL);
  if (ClickedOn(kBuyLink)) OpenWebLink(CLOUDPOP_GAME_PAGE_URL);
  // Escape outranks a click on Play; a held Enter outranks everything.
  if (game.menuEscape == 1) {
    game.menuDone = 1;
    game.menuChoice = kMenuQuit;
  }
  if (KeyHeld(KEY_ENTER) != 0) {
    game.menuDone = 1;
    game.menuChoice = game.currentLevel;
  }
  ShowFrame(-1);
  ClearScreen();
}

}  // namespace

int RunTitleMenu() {
  SetBlendMode(BLEND_ALPHA);
  SetDrawAlpha(1.0f);
  SetDrawScale(1.0f, 1.0f);
  ShowPointer();
  // No balloon or shot outlives its level.
  game.redBalloons.Clear();
  game.greenBalloons.Clear();
  game.shots.Clear();
  game.menuDone = 0;
  game.menuEscape = 0;
  TImage* image = MenuImage();
  while (game.menuDone == 0) MenuFrame(image);
  return 0;
}

int PlayGame() {
  for (;;) {
    RunTitleMenu();
    if (game.menuChoice == kMenuStartOver) {
      game.menuChoice = kFirstLevel;
      game.score = 0;
    }
    // The next briefing waits for a click of its own.
    game.mouseClicked = 0;
    if (game.menuChoice == kMenuQuit) return 0;
    if (game.menuChoice >= kFirstLevel && game.menuChoice <= kLastLevel) {
      const LevelRow& row = LevelRowOf(game.menuChoice);
      PlayLevel(row.redCount, row.greenCount, row.baseSpeed, row.levelNumber, row.targetScore);
      continue;
    }
    // kMenuGameWon, Play after winning the replayed level 1: the game is over.
    ConsoleLine("You are the best");
    return 0;
  }
}
