// The title menu's screens, hot spots and keys, and the progression's own decisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "level_table.h"
#include "picture_catalogue.h"
#include "sim_session.h"

namespace {

const std::string kHomePage = std::string("url ") + CLOUDPOP_HOME_PAGE_URL;
const std::string kGamePage = std::string("url ") + CLOUDPOP_GAME_PAGE_URL;

struct Visit {
  int frames = 0;       // menu frames presented
  bool ended = false;   // the visit ended by itself (not by the window closing at frame 5)
  int32_t choice = -1;  // menuChoice when it ended
  std::vector<std::string> urls;
  std::vector<std::string> trace;
};

// One menu visit with `script` as input; the window closes after frame 5 if the visit goes on.
Visit VisitMenu(const std::string& script, int32_t menuChoice = kMenuQuit,
                int32_t currentLevel = 3) {
  SimSession session(script + "@5 quit\n");
  session.StartUp();
  game.menuChoice = menuChoice;
  game.currentLevel = currentLevel;
  Visit visit;
  try {
    RunTitleMenu();
    visit.ended = true;
    visit.choice = game.menuChoice;
  } catch (const ProgramQuit&) {
  }
  visit.trace = session.TraceLines();
  for (const std::string& line : visit.trace) {
    if (line.rfind("frame ", 0) == 0) ++visit.frames;
    if (line.rfind("url ", 0) == 0) visit.urls.push_back(line);
  }
  return visit;
}

std::string ClickAt(int x, int y) {
  return "@0 move " + std::to_string(x) + " " + std::to_string(y) + "\n@0 click 1\n";
}

int CountLines(const std::vector<std::string>& trace, const std::string& prefix) {
  return static_cast<int>(std::count_if(trace.begin(), trace.end(), [&](const std::string& line) {
    return line.rfind(prefix, 0) == 0;
  }));
}

// Whether frame `frame` drew a line starting with `prefix`.
bool DrewInFrame(const std::vector<std::string>& trace, int frame, const std::string& prefix) {
  const auto draws = FrameDraws(trace, frame);
  return std::any_of(draws.begin(), draws.end(),
                     [&](const std::string& draw) { return draw.rfind(prefix, 0) == 0; });
}

}  // namespace

TEST(TitleMenu, ShowsTheScreenChosenByHowTheLastLevelEnded) {
  const struct {
    int32_t menuChoice, currentLevel;
    const EmbeddedPicture& picture;
  } kScreens[] = {
      {kMenuQuit, 1, pictures::kTitleScreen},               // before the first level
      {4, 4, pictures::kPauseScreen},                       // level 4 left with Escape
      {3, 4, pictures::kLevelCompleteScreen},               // level 3 won
      {1, kMenuStartOver, pictures::kLevelCompleteScreen},  // the replayed level 1 left with Escape
  };
  for (const auto& screen : kScreens) {
    SCOPED_TRACE(screen.picture.name);
    SimSession session("@2 key-down 27\n");
    session.StartUp();
    game.menuChoice = screen.menuChoice;
    game.currentLevel = screen.currentLevel;
    // What a level leaves behind: another draw state, records in every list, a finished visit.
    SetBlendMode(BLEND_MASK);
    SetDrawAlpha(0.25f);
    SetDrawScale(2.0f, 0.5f);
    game.redBalloons.Append(std::make_unique<TBalloon>());
    game.greenBalloons.Append(std::make_unique<TBalloon>());
    game.shots.Append(std::make_unique<TShot>());
    game.menuDone = 1;
    game.menuEscape = 1;

    RunTitleMenu();
    EXPECT_EQ(game.redBalloons.Count() + game.greenBalloons.Count() + game.shots.Count(), 0u);
    const auto trace = session.TraceLines();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "pointer show");
    const std::string expected =
        DrawOf(screen.picture) + "400 300 0 blend 3 alpha 255 rot 0 scale 1 1";
    for (int frame = 1; frame <= 3; ++frame) {
      EXPECT_EQ(FrameDraws(trace, frame), std::vector<std::string>{expected}) << frame;
    }
    EXPECT_EQ(CountLines(trace, "frame "), 3);
  }
}

TEST(TitleMenu, HotSpotsActOnlyStrictlyInsideTheirBorders) {
  enum Effect { kNothing, kPlay, kClose, kHome, kBuy };
  const struct {
    int x, y;
    Effect effect;
  } kPoints[] = {
      {571, 438, kPlay},    {732, 512, kPlay},    {570, 475, kNothing}, {733, 475, kNothing},
      {650, 437, kNothing}, {650, 513, kNothing}, {761, 7, kClose},     {790, 37, kClose},
      {760, 20, kNothing},  {791, 20, kNothing},  {775, 6, kNothing},   {775, 38, kNothing},
      {657, 582, kHome},    {799, 599, kHome},    {656, 590, kNothing}, {720, 581, kNothing},
      {83, 457, kBuy},      {242, 547, kBuy},     {82, 500, kNothing},  {243, 500, kNothing},
      {150, 456, kNothing}, {150, 548, kNothing}, {400, 300, kNothing},
  };
  for (const auto& point : kPoints) {
    SCOPED_TRACE(std::to_string(point.x) + ", " + std::to_string(point.y));
    const Visit visit = VisitMenu(ClickAt(point.x, point.y));
    const bool ends = point.effect == kPlay || point.effect == kClose;
    EXPECT_EQ(visit.ended, ends);
    EXPECT_EQ(visit.frames, ends ? 1 : 5);
    EXPECT_EQ(visit.choice, !ends ? -1 : point.effect == kPlay ? 3 : kMenuQuit);
    std::vector<std::string> urls;
    if (point.effect == kHome) urls = {kHomePage};
    if (point.effect == kBuy) urls = {kGamePage};
    EXPECT_EQ(visit.urls, urls);
  }
  // Over the Play button without a click nothing happens either.
  EXPECT_FALSE(VisitMenu("@0 move 650 475\n").ended);
}

TEST(TitleMenu, SettlesAFrameWithSeveralInputsByTheirOrder) {
  const std::string kPlayClick = ClickAt(650, 475);
  const std::string kEscapePress = "@0 key-down 27\n@0 key-up 27\n";
  const std::string kEnterHeld = "@0 key-down 13\n";
  const struct {
    const char* name;
    std::string script;
    bool ended;
    int32_t choice;
  } kFrames[] = {
      {"Escape is a press, counted though already released", kEscapePress, true, kMenuQuit},
      {"Escape wins over a click on Play", kEscapePress + kPlayClick, true, kMenuQuit},
      {"held Enter wins over Escape and Play", kEscapePress + kPlayClick + kEnterHeld, true, 3},
      {"held Enter wins over the close box", ClickAt(775, 20) + kEnterHeld, true, 3},
      {"Enter held as the visit begins", kEnterHeld, true, 3},
      {"Enter released before the frame does nothing", "@0 key-down 13\n@0 key-up 13\n", false, -1},
  };
  for (const auto& frame : kFrames) {
    SCOPED_TRACE(frame.name);
    const Visit visit = VisitMenu(frame.script);
    EXPECT_EQ(visit.ended, frame.ended);
    EXPECT_EQ(visit.frames, frame.ended ? 1 : 5);
    EXPECT_EQ(visit.choice, frame.choice);
  }
}

TEST(TitleMenu, LinksOpenOncePerFrameAndLeaveTheMenuOnScreen) {
  // Two clicks counted in frame 1, one in frame 2, then the home page in frame 3.
  const Visit visit =
      VisitMenu(ClickAt(150, 500) + "@0 click 1\n@1 click 1\n@2 move 700 590\n@2 click 1\n");
  EXPECT_FALSE(visit.ended);
  EXPECT_EQ(visit.urls, (std::vector<std::string>{kGamePage, kGamePage, kHomePage}));

  // A link opens whatever else ends the frame.
  const Visit escaping = VisitMenu(ClickAt(150, 500) + "@0 key-down 27\n");
  EXPECT_EQ(escaping.frames, 1);
  EXPECT_EQ(escaping.urls, std::vector<std::string>{kGamePage});
}

TEST(PlayGame, WinningTheReplayedLevelOneEndsTheGameWithOneConsoleLine) {
  SimSession session(ClickAt(650, 475));
  session.StartUp();
  game.currentLevel = kMenuGameWon;  // level 5 won, then the replay of level 1
  game.menuChoice = 1;
  game.score = 1234;
  EXPECT_EQ(PlayGame(), 0);
  const auto trace = session.TraceLines();
  ASSERT_GE(trace.size(), 2u);
  EXPECT_TRUE(DrewInFrame(trace, 1, DrawOf(pictures::kLevelCompleteScreen)));
  // Nothing is drawn after the line.
  EXPECT_EQ(trace.back(), "console You are the best");
  EXPECT_EQ(CountLines(trace, "frame "), 1);
}

TEST(PlayGame, StartsOverAtLevelOneWithTheScoreResetAndKeepsTheLevelReached) {
  // Play on the level-complete screen after level 5; the briefing of the replay waits until
  // Escape, held from frame 20, ends it and then its level; the menu then shows level complete
  // again until another Escape.
  SimSession session(ClickAt(650, 475) + "@20 key-down 27\n@22 key-up 27\n@24 key-down 27\n");
  session.StartUp();
  LoadFontStrip(pictures::kFont.location);
  game.currentLevel = kMenuStartOver;
  game.menuChoice = kLastLevel;
  game.score = LevelRowOf(kLastLevel).targetScore + 450;
  EXPECT_EQ(PlayGame(), 0);
  EXPECT_EQ(game.currentLevel, kMenuStartOver);
  EXPECT_EQ(game.score, 0);  // the replay's single frame leaves it untouched

  const auto trace = session.TraceLines();
  // Frames 2 to 21 are the briefing: "level_1" centred on (360, 200) puts its "1" at (410, 184).
  for (int frame : {2, 21}) {
    EXPECT_TRUE(DrewInFrame(trace, frame, DrawOf(pictures::kFont) + "410 184 16 ")) << frame;
  }
  EXPECT_TRUE(DrewInFrame(trace, 22, DrawOf(pictures::kSky)));
  for (int frame : {23, 25}) {
    EXPECT_TRUE(DrewInFrame(trace, frame, DrawOf(pictures::kLevelCompleteScreen))) << frame;
  }
  EXPECT_EQ(CountLines(trace, "frame "), 25);
}

TEST(StartGame, EscapeDuringTheSplashEndsTheGameInTheFirstMenuFrame) {
  SimSession session("@40 key-down 27\n@41 key-up 27\n");
  EXPECT_EQ(StartGame(), 0);
  const auto trace = session.TraceLines();
  const int frames = CountLines(trace, "frame ");
  ASSERT_GT(frames, 400);
  // The last frame is the one menu frame, after a splash frame with the logo faded out.
  EXPECT_TRUE(
      DrewInFrame(trace, frames - 1, DrawOf(pictures::kLogo) + "400 300 0 blend 3 alpha 0 "));
  EXPECT_EQ(FrameDraws(trace, frames),
            std::vector<std::string>{DrawOf(pictures::kTitleScreen) +
                                     "400 300 0 blend 3 alpha 255 rot 0 scale 1 1"});
  EXPECT_EQ(CountLines(trace, "pointer show"), 1);
}

// The five levels as the game is designed. The golden replays would follow a changed row once
// recorded anew; this table does not.
TEST(LevelTable, HoldsTheFiveLevelsAsDesigned) {
  const LevelRow kDesigned[] = {
      {2, 5, 1, 1, 1000},   {3, 10, 1, 2, 2500},   {15, 8, 1, 3, 4000},
      {20, 12, 1, 4, 7000}, {25, 18, 1, 5, 10000},
  };
  ASSERT_EQ(kLastLevel - kFirstLevel + 1, static_cast<int32_t>(std::size(kDesigned)));
  for (int32_t level = kFirstLevel; level <= kLastLevel; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const LevelRow& row = LevelRowOf(level);
    const LevelRow& designed = kDesigned[level - kFirstLevel];
    EXPECT_EQ(row.redCount, designed.redCount);
    EXPECT_EQ(row.greenCount, designed.greenCount);
    EXPECT_EQ(row.baseSpeed, designed.baseSpeed);
    EXPECT_EQ(row.levelNumber, designed.levelNumber);
    EXPECT_EQ(row.targetScore, designed.targetScore);
  }
}
