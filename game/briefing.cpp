// The level briefing: LEVEL n, YOUR SCORE and SCORE TO BEAT on black until the player starts.
// A click, or Enter or Escape held, starts the level.
#include <algorithm>

#include "game.h"

void RunBriefing(int32_t levelNumber, int32_t targetScore) {
  // At least one frame is always shown; `mouseClicked` is 0 when a level starts.
  do {
    ClearScreen();

    // The first test that succeeds ends the briefing; a click is taken even while Enter is held.
    if (MouseClicks(MOUSE_LEFT) != 0) {
      game.mouseClicked = 1;
    } else if (KeyHeld(KEY_ENTER) != 0) {
      game.mouseClicked = 1;
    } else if (KeyHeld(KEY_ESCAPE) != 0) {
      game.mouseClicked = 1;
    } else {
      game.mouseClicked = 0;
    }

    SetClearColor(0, 0, 0);
    ClearScreen();

    constexpr std::string_view kLevelLabel = "level_";
    char levelText[kLevelLabel.size() + kDecimalTextSize];
    char number[kDecimalTextSize];
    std::string_view levelDigits = DecimalText(levelNumber, number);
    std::copy(kLevelLabel.begin(), kLevelLabel.end(), levelText);
    std::copy(levelDigits.begin(), levelDigits.end(), levelText + kLevelLabel.size());
    const std::string_view levelTitle(levelText, kLevelLabel.size() + levelDigits.size());

    DrawFontText(levelTitle, 360, 200, kCentred, kCentred);
    DrawFontText("your_score", 300, 300, kCentred, kCentred);
    DrawFontText("score_to_beat", 300, 350, kCentred, kCentred);
    DrawFontText(DecimalText(game.score, number), 500, 300, kCentred, kCentred);
    DrawFontText(DecimalText(targetScore, number), 500, 350, kCentred, kCentred);

    ShowFrame(-1);
  } while (game.mouseClicked == 0);
}
