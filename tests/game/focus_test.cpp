// The focus lost and regained on every screen: what was pressed or held before the loss counts
// for nothing (no pause, no shot, no level started, no screen left), and the game goes on with the
// input that follows.
#include <gtest/gtest.h>

#include "level_table.h"
#include "picture_catalogue.h"
#include "sim_session.h"

namespace {

// The frames of the trace that drew the fireball of a shot.
std::vector<int> FireballFrames(const std::vector<std::string>& trace) {
  std::vector<int> frames;
  int frame = 1;
  bool fireball = false;
  for (const std::string& line : trace) {
    if (line.rfind(DrawOf(pictures::kFireball), 0) == 0) fireball = true;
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
  LoadFontStrip(pictures::kFont.location);
  const LevelRow& level = LevelRowOf(1);
  PlayLevel(level.redCount, level.greenCount, level.baseSpeed, level.levelNumber,
            level.targetScore);

  // The level ends in frame 101, the first to read the last Escape, not in frame 21.
  EXPECT_EQ(session.Backend().FramesShown(), 101);
  std::vector<int> fireball = FireballFrames(session.TraceLines());
  ASSERT_FALSE(fireball.empty()) << "the click after the focus came back fired nothing";
  EXPECT_GT(fireball.front(), 61) << "the click before the focus went fired a shot";
  EXPECT_EQ(KeyHeld(KEY_ESCAPE), 1);  // the Escape that ended the level is still down
}

// Whether a frame of the trace drew the picture.
bool Drew(const std::vector<std::string>& trace, int frame, const EmbeddedPicture& picture) {
  for (const std::string& draw : FrameDraws(trace, frame)) {
    if (draw.rfind(DrawOf(picture), 0) == 0) return true;
  }
  return false;
}

TEST(FocusChange, DuringTheSplashAnEscapeBeforeTheLossDoesNotEndTheGame) {
  // Escape pressed and the focus lost in frame 40 of the splash; the focus returns after the
  // first menu frames (the splash lasts 5 s, 425 frames), and an Escape after frame 460 ends the
  // game.
  SimSession session("@40 key-down 27\n@40 focus-lost\n@440 focus-gained\n@460 key-down 27\n", 0,
                     true, 2000);
  EXPECT_EQ(StartGame(), 0);
  const auto trace = session.TraceLines();
  EXPECT_EQ(session.Backend().FramesShown(), 461);
  EXPECT_TRUE(Drew(trace, 425, pictures::kLogo));
  EXPECT_TRUE(Drew(trace, 427, pictures::kTitleScreen))
      << "the game ended on the first menu frames";
}

TEST(FocusChange, OnTheTitleMenuEnterAndAClickBeforeTheLossStartNoLevel) {
  // The pointer on Play; Enter held and a click made in frame 5, then the focus lost; it returns
  // after frame 30, and a click after frame 50 starts the level.
  SimSession session(
      "@1 move 650 475\n"
      "@5 key-down 13\n@5 click 1\n@5 focus-lost\n"
      "@30 focus-gained\n"
      "@50 click 1\n",
      0, true, 1000);
  session.StartUp();
  RunTitleMenu();
  EXPECT_EQ(session.Backend().FramesShown(), 51);
  EXPECT_EQ(game.menuChoice, 1);
}

TEST(FocusChange, DuringABriefingAClickBeforeTheLossDoesNotEndIt) {
  // A click in frame 3, then the focus lost; it returns after frame 20, and a click after frame 30
  // ends the briefing.
  SimSession session("@3 click 1\n@3 focus-lost\n@20 focus-gained\n@30 click 1\n", 0, true, 1000);
  session.StartUp();
  LoadFontStrip(pictures::kFont.location);
  RunBriefing(1, LevelRowOf(1).targetScore);
  EXPECT_EQ(session.Backend().FramesShown(), 31);
  EXPECT_EQ(game.mouseClicked, 1);
}

}  // namespace
