// The title menu, the hub between levels, and the progression through the five levels.
#include "game.h"
#include "menu_hot_spots.h"

namespace {

// The arguments of PlayLevel for menu choices 1 to 5.
struct LevelRow {
  int32_t redCount;
  int32_t greenCount;
  int32_t baseSpeed;
  int32_t levelNumber;
  int32_t targetScore;  // the carried-over score must exceed it
};

constexpr LevelRow kLevels[] = {
    {2, 5, 1, 1, 1000},    {3, 10, 1, 2, 2500},   {15, 8, 1, 3, 4000},
    {20, 12, 1, 4, 7000},  {25, 18, 1, 5, 10000},
};

// Menu choice after winning level 5: level 1 again with the score reset.
constexpr int32_t kStartOver = 6;

bool PointerInside(const HotSpot& spot) {
  const int32_t x = PointerX();
  const int32_t y = PointerY();
  return x >= spot.left && x <= spot.right && y >= spot.top && y <= spot.bottom;
}

bool ClickedOn(const HotSpot& spot) { return PointerInside(spot) && game.mouseClicked == 1; }

// The picture of this visit, fixed by how the last level ended.
TImage* MenuPicture() {
  if (game.menuChoice == 0) return game.imgMenu;
  if (game.menuChoice == game.currentLevel) return game.imgMenuPause;
  return game.imgMenuComplete;
}

void MenuFrame(TImage* picture) {
  CenterHandle(picture);
  DrawSprite(picture, 400, 300, 0);
  game.mouseClicked = MouseClicks(MOUSE_LEFT) != 0 ? 1 : 0;
  if (KeyPresses(KEY_ESCAPE) != 0) {
    game.menuEscape = 1;
    game.menuDone = 1;
    game.menuChoice = 0;
  } else {
    game.menuEscape = 0;
  }
  if (ClickedOn(kPlayButton)) {
    game.menuDone = 1;
    game.menuChoice = game.currentLevel;
  }
  if (ClickedOn(kCloseBox)) {
    game.menuDone = 1;
    game.menuChoice = 0;
  }
  // A link opens at most once a frame, however many clicks the frame counted.
  if (ClickedOn(kHomePageLink)) OpenWebLink(CLOUDPOP_HOME_PAGE_URL);
  if (ClickedOn(kBuyLink)) OpenWebLink(CLOUDPOP_GAME_PAGE_URL);
  // Escape outranks a click on Play; a held Enter outranks everything.
  if (game.menuEscape == 1) {
    game.menuDone = 1;
    game.menuChoice = 0;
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
  TImage* picture = MenuPicture();
  while (game.menuDone == 0) MenuFrame(picture);
  return 0;
}

int PlayGame() {
  for (;;) {
    RunTitleMenu();
    if (game.menuChoice == kStartOver) {
      game.menuChoice = 1;
      game.score = 0;
    }
    // The next briefing waits for a click of its own.
    game.mouseClicked = 0;
    if (game.menuChoice == 0) return 0;
    if (game.menuChoice >= 1 && game.menuChoice <= 5) {
      const LevelRow& row = kLevels[game.menuChoice - 1];
      PlayLevel(row.redCount, row.greenCount, row.baseSpeed, row.levelNumber, row.targetScore);
      continue;
    }
    // Play after winning the replayed level 1: the game is over.
    ConsoleLine("You are the best");
    return 0;
  }
}
