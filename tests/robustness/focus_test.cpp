// The focus lost and regained in the middle of a level: what was pressed or held before the loss
// counts for nothing (no pause, no shot), and play goes on with the input that follows.
#include <gtest/gtest.h>

#include "picture_catalogue.h"
#include "sim_session.h"

namespace {

// The frames of the trace that drew the fireball of a shot.
std::vector<int> FireballFrames(const std::vector<std::string>& trace) {
  std::vector<int> frames;
  int frame = 1;
  bool fireball = false;
  for (const std::string& line : trace) {
    if (line.rfind("draw images/greenanim.png", 0) == 0) fireball = true;
    if (line.rfind("frame ", 0) == 0) {
      if (fireball) frames.push_back(frame);
      fireball = false;
      ++frame;
    }
  }
  return frames;
}

TEST(FocusChange, MidLevelClearsEveryInputStateAndPlayGoesOn) {
  // Frame 1 ends the briefing. After frame 20 Escape goes down, the left button goes down and the
  // focus goes, all before the game's next query; the focus returns after frame 40, both are
  // released after frame 50, a click after frame 60 fires the one shot of the level, and Escape
  // pressed after frame 100 ends it.
  SimSession session(
      "@0 click 1\n"
      "@20 key-down 27\n@20 button-down 1\n@20 focus-lost\n"
      "@40 focus-gained\n"
      "@50 key-up 27\n@50 button-up 1\n"
      "@60 click 1\n"
      "@100 key-down 27\n",
      0, true, 1000);
  session.StartUp();
  LoadFontStrip(pictures::font_png.location);
  PlayLevel(2, 5, 1, 1, 1000);

  // The level ends in frame 101, the first to read the last Escape, not in frame 21.
  EXPECT_EQ(session.Backend().FramesShown(), 101);
  std::vector<int> fireball = FireballFrames(session.TraceLines());
  ASSERT_FALSE(fireball.empty()) << "the click after the focus came back fired nothing";
  EXPECT_GT(fireball.front(), 61) << "the click before the focus went fired a shot";
  EXPECT_EQ(KeyHeld(KEY_ESCAPE), 1);  // the Escape that ended the level is still down
}

}  // namespace
