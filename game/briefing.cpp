// Level briefing: LEVEL n, YOUR SCORE and SCORE TO BEAT on black, until the player
// clicks or holds Enter or Escape.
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

    constexpr std::string_view kLevel = "level_";
    char levelText[kLevel.size() + kDecimalTextSize];
    char number[kDecimalTextSize];
    std::string_view levelDigits = DecimalText(levelNumber, number);
    std::copy(kLevel.begin(), kLevel.end(), levelText);
    std::copy(levelDigits.begin(), levelDigits.end(), levelText + kLevel.size());

    DrawFontText(std::string_view(levelText, kLevel.size() + levelDigits.size()), 360, 200, 1, 1);
    DrawFontText("your_score", 300, 300, 1, 1);
    DrawFontText("score_to_beat", 300, 350, 1, 1);
    DrawFontText(DecimalText(game.score, number), 500, 300, 1, 1);
    DrawFontText(DecimalText(targetScore, number), 500, 350, 1, 1);

    ShowFrame(-1);
  } while (game.mouseClicked == 0);
}
