// The rules of level play that are easy to get subtly wrong, one procedure at a time, on the
// simulated platform. Random draws are checked against a replica of the platform's generator
// (Park–Miller from state 4660, fresh for every session).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "core/park_miller.h"
#include "level_session.h"
#include "picture_catalogue.h"

namespace {

// A shot's states, as the tables below use them.
constexpr int32_t kPending = TShot::kPending, kLive = TShot::kLive, kSpent = TShot::kSpent;

// Blend 1, alpha 255, rotation 0 and scale 1 are the draw state a new session starts with, so this
// record matches text drawn by a test that has not touched the state. The cell is the character
// code minus 33.
DrawRecord Glyph(float x, float y, int cell) {
  return {pictures::kFont.name, x, y, cell, 1, 255, 0.0f, 1.0f, 1.0f};
}

// A live shot at (x, y) that has not scored.
TShot LiveShot(int32_t x, int32_t y) {
  TShot shot;
  shot.x = x;
  shot.y = y;
  shot.state = kLive;
  return shot;
}

// The default speed of 2 doubles as a marker in the hit tests: a hit makes the speed negative, so
// a balloon still at exactly 2 was not hit.
TBalloon Balloon(float x, float y, float scale, float speed = 2.0f) {
  TBalloon b;
  b.x = x;
  b.y = y;
  b.scale = scale;
  b.speed = speed;
  return b;
}

}  // namespace

// ---- Bitmap-font text ----------------------------------------------------------------

TEST(FontText, LoadsTheStripIntoTheGameState) {
  // The session has to exist before any game call, because its constructor installs the recording
  // backend, starts the platform and loads the font strip. TakeDraws empties the record, so each
  // expectation sees the draws made since the one before it.
  LevelSession session;
  ASSERT_NE(game.imgFont, nullptr);
  EXPECT_EQ(LoadFontStrip(pictures::kFont.location), game.imgFont);
  DrawFontText("!z", 0, 0, 0, 0);  // the first and the last of the 90 cells
  EXPECT_EQ(session.TakeDraws(), (std::vector<DrawRecord>{Glyph(0, 0, 0), Glyph(20, 0, 89)}));
}

// Each glyph advances 20 and the text is shifted left by 10 per character and up by 16. "score" at
// (590, 25) starts at 590 - 50 = 540, on row 25 - 16 = 9.
TEST(FontText, CentresTheAdvanceWidthAndTheCellHeight) {
  LevelSession session;
  DrawFontText("score", 590, 25, 1, 1);
  EXPECT_EQ(session.TakeDraws(),
            (std::vector<DrawRecord>{Glyph(540, 9, 's' - 33), Glyph(560, 9, 'c' - 33),
                                     Glyph(580, 9, 'o' - 33), Glyph(600, 9, 'r' - 33),
                                     Glyph(620, 9, 'e' - 33)}));
  // Three characters start at 95 - 30 = 65, and the minus sign is an ordinary glyph: code 45 gives
  // cell 12, and the digits 3 and 5 give 18 and 20.
  DrawFontText("-35", 95, 100, 1, 1);
  EXPECT_EQ(session.TakeDraws(),
            (std::vector<DrawRecord>{Glyph(65, 84, 12), Glyph(85, 84, 18), Glyph(105, 84, 20)}));
}

// The last two arguments switch horizontal and vertical centring independently. Neither 2 nor -1
// counts as on, so the first two calls draw at the given point; the third moves x to 100 - 20 =
// 80, the fourth moves y to 50 - 16 = 34.
TEST(FontText, OnlyTheValueOneTurnsCentringOn) {
  LevelSession session;
  DrawFontText("ab", 100, 50, 0, 2);
  DrawFontText("ab", 100, 50, -1, 0);
  DrawFontText("ab", 100, 50, 1, 0);
  DrawFontText("ab", 100, 50, 0, 1);
  EXPECT_EQ(session.TakeDraws(),
            (std::vector<DrawRecord>{Glyph(100, 50, 64), Glyph(120, 50, 65), Glyph(100, 50, 64),
                                     Glyph(120, 50, 65), Glyph(80, 50, 64), Glyph(100, 50, 65),
                                     Glyph(100, 34, 64), Glyph(120, 34, 65)}));
}

TEST(FontText, EmptyTextDrawsNothingAndUnderscoreIsAGap) {
  LevelSession session;
  DrawFontText("", 300, 300, 1, 1);
  EXPECT_TRUE(session.TakeDraws().empty());
  // The gap still takes a full advance and still produces a draw, hence seven records: the text
  // starts at 360 - 70 = 290 and the underscore, sixth in line, lands at 290 + 100 = 390.
  DrawFontText("level_3", 360, 200, 1, 1);  // LEVEL 3: "_" is the blank cell 62
  auto draws = session.TakeDraws();
  ASSERT_EQ(draws.size(), 7u);
  EXPECT_EQ(draws[0], Glyph(290, 184, 'l' - 33));
  EXPECT_EQ(draws[5], Glyph(390, 184, 62));
  EXPECT_EQ(draws[6], Glyph(410, 184, 18));
}

// Text drawing sets no state of its own, so callers must set what they need first. The alpha of
// 0.5 arrives as 127 because 127.5 is truncated.
TEST(FontText, TextIsDrawnUnderTheCallersDrawState) {
  LevelSession session;
  SetBlendMode(3);
  SetDrawAlpha(0.5f);
  SetDrawRotation(10.0f);
  SetDrawScale(2.0f, 3.0f);
  DrawFontText("7", 10, 10, 0, 0);
  EXPECT_EQ(
      session.TakeDraws(),
      (std::vector<DrawRecord>{{pictures::kFont.name, 10, 10, 22, 3, 127, 10.0f, 2.0f, 3.0f}}));
}

// The one buffer is reused, so each result has to be compared before the next call overwrites it.
// INT32_MIN is the case to keep when changing the conversion: its magnitude does not fit in
// int32_t, so negating the value first would overflow.
TEST(DecimalText, BaseTenWithALeadingMinus) {
  char buffer[kDecimalTextSize];
  EXPECT_EQ(DecimalText(0, buffer), "0");
  EXPECT_EQ(DecimalText(7, buffer), "7");
  EXPECT_EQ(DecimalText(1000, buffer), "1000");
  EXPECT_EQ(DecimalText(-35, buffer), "-35");
  EXPECT_EQ(DecimalText(INT32_MAX, buffer), "2147483647");
  EXPECT_EQ(DecimalText(INT32_MIN, buffer), "-2147483648");
}

// ---- Balloon field -------------------------------------------------------------------

TEST(RollSpeed, ScoreStepTruncatesTowardZeroAndTheSpeedIsStoredAsFloat) {
  // The replica starts in the same state as the session's generator and stays in step only if it
  // makes the same draws in the same order. Here that is one draw per rolled speed, whatever the
  // score.
  LevelSession session;
  ParkMiller replica;
  const struct {
    int32_t score;
    int32_t step;
  } cases[] = {{0, 0},     {3999, 0},   {4000, 1},   {7999, 1},   {8000, 2},   {-1, 0},
               {-3999, 0}, {-4000, -1}, {-7999, -1}, {-8000, -2}, {-12000, -3}};
  for (const auto& c : cases) {
    game.score = c.score;
    TBalloon b = Balloon(0, 800, 0.85f);
    RollSpeed(b, 1);
    // The scale is read back from the balloon because it holds 0.85f, not 0.85. The sum is worked
    // out in double and narrowed once at the end; rounding earlier could miss the exact comparison
    // below. The lower bound is likewise 0.8f widened to double.
    const double s = b.scale;
    const double r = replica.Real(static_cast<double>(0.8f), 2.0);
    EXPECT_EQ(b.speed, static_cast<float>(1 + s * s * s * r + c.step)) << "score " << c.score;
  }
  EXPECT_EQ(game.score, -12000) << "rolling a speed changes no score";
}

// The score step is -3, while the rest stays below 3: with base speed 1 and scale 0.9999 the
// largest roll is about 1 + 0.9997 x 2 = 2.9994. Such a balloon sinks instead of rising.
TEST(RollSpeed, AtMinus12000EverySpeedIsNegative) {
  LevelSession session;
  game.score = -12000;
  for (int i = 0; i < 200; ++i) {
    TBalloon b = Balloon(0, 800, 0.9999f);
    RollSpeed(b, 1);
    EXPECT_LT(b.speed, 0.0f);
  }
}

TEST(Spawning, RedsFirstThenGreensDrawingScaleSpeedXY) {
  LevelSession session;
  ParkMiller replica;
  SpawnBalloons(2, 3, 1);
  ASSERT_EQ(game.redBalloons.Count(), 2u);
  ASSERT_EQ(game.greenBalloons.Count(), 3u);
  // Each call takes four draws from the replica, in the order scale, speed, x, y, so the balloons
  // must be passed in the order they were spawned. The score is 0, so the speed has no score step.
  auto expectNext = [&](const TBalloon& b) {
    float scale = static_cast<float>(replica.Real(static_cast<double>(0.7f), 1.0));
    double s = scale;
    float speed = static_cast<float>(1 + s * s * s * replica.Real(static_cast<double>(0.8f), 2.0));
    float x = static_cast<float>(replica.Int(10, 700));
    float y = static_cast<float>(replica.Int(600, 1000));
    EXPECT_EQ(b.scale, scale);
    EXPECT_EQ(b.speed, speed);
    EXPECT_EQ(b.x, x);
    EXPECT_EQ(b.y, y);
    EXPECT_GE(b.scale, 0.7f);
    EXPECT_GE(b.y, 600.0f);
  };
  for (size_t i = 0; i < 2; ++i) expectNext(game.redBalloons[i]);
  for (size_t i = 0; i < 3; ++i) expectNext(game.greenBalloons[i]);
  EXPECT_TRUE(session.TakeDraws().empty());
}

TEST(BalloonStep, MovesAndDrawsWithItsScale) {
  LevelSession session;
  TBalloon b = Balloon(123, 400.5f, 0.75f, 2.25f);
  BalloonStep(b, false, 1);
  EXPECT_EQ(b.y, 398.25f);
  EXPECT_EQ(b.speed, 2.25f);
  TBalloon g = Balloon(200, 100, 0.8f, 1.5f);
  BalloonStep(g, true, 1);
  EXPECT_EQ(session.TakeDraws(),
            (std::vector<DrawRecord>{
                {pictures::kRedBalloon.name, 123, 398.25f, 0, 3, 255, 0.0f, 0.75f, 0.75f},
                {pictures::kGreenBalloon.name, 200, 98.5f, 0, 3, 255, 0.0f, 0.8f, 0.8f}}));
}

// The line is tested after the move: 710 - 10 = 700 is not beyond it, 720 - 10 = 710 is. The first
// balloon therefore uses up no random number, which is what lets the replica's first draw match
// the second balloon.
TEST(BalloonStep, SpeedRefreshOnlyBelowSevenHundred) {
  LevelSession session;
  ParkMiller replica;
  TBalloon atLine = Balloon(50, 710, 0.9f, 10.0f);
  BalloonStep(atLine, false, 1);
  EXPECT_EQ(atLine.y, 700.0f);
  EXPECT_EQ(atLine.speed, 10.0f) << "y exactly 700 keeps the speed";
  TBalloon below = Balloon(50, 720, 0.9f, 10.0f);
  BalloonStep(below, false, 1);
  EXPECT_EQ(below.y, 710.0f);
  const double s = below.scale;
  EXPECT_EQ(below.speed,
            static_cast<float>(1 + s * s * s * replica.Real(static_cast<double>(0.8f), 2.0)))
      << "the first random draw of the session went to this refresh";
  // A negative speed moves the balloon down, 600 + 950 = 1550, and since that is beyond 700 a new
  // speed is rolled in the same step. A knock-back thus lasts for a single step.
  TBalloon knocked = Balloon(50, 600, 0.9f, -950.0f);
  BalloonStep(knocked, true, 1);
  EXPECT_EQ(knocked.y, 1550.0f);
  EXPECT_GT(knocked.speed, 0.0f) << "a knocked-back balloon rises again at once";
  EXPECT_EQ(session.TakeDraws().size(), 3u) << "balloons below the display are drawn too";
}

// The exit is also tested on the stepped y, and -200 itself counts as out. A returning balloon
// draws its speed first and its x second, is not drawn in that frame, and keeps its scale.
TEST(BalloonStep, TopExitReturnsToTheBottomAndAGreenCostsThirty) {
  LevelSession session;
  ParkMiller replica;
  game.score = -10;
  TBalloon still = Balloon(300, -149.9f, 0.8f, 50.0f);  // -199.9: still drawn
  BalloonStep(still, true, 1);
  EXPECT_EQ(session.TakeDraws().size(), 1u);
  EXPECT_EQ(game.score, -10);

  TBalloon green = Balloon(300, -150, 0.8f, 50.0f);  // exactly -200: gone through the top
  BalloonStep(green, true, 1);
  EXPECT_TRUE(session.TakeDraws().empty());
  EXPECT_EQ(game.score, -40) << "no lower bound";
  const double s = green.scale;
  const float speed =
      static_cast<float>(1 + s * s * s * replica.Real(static_cast<double>(0.8f), 2.0));
  EXPECT_EQ(green.speed, speed);
  EXPECT_EQ(green.x, static_cast<float>(replica.Int(10, 700)));
  EXPECT_EQ(green.y, 600.0f);
  EXPECT_EQ(green.scale, 0.8f);

  TBalloon red = Balloon(300, -150, 0.8f, 50.0f);
  BalloonStep(red, false, 1);
  EXPECT_EQ(game.score, -40) << "a red balloon's return costs nothing";
  // Skips the draw that went to the red balloon's new speed, so that the next one lines up with
  // its x.
  replica.Real(0, 1);
  EXPECT_EQ(red.x, static_cast<float>(replica.Int(10, 700)));
  EXPECT_EQ(red.y, 600.0f);
}

// The balloon leaves at -199 - 5 = -204. Score 4010 gives a step of 1, but 3980 after the penalty
// would give 0, so the expected + 1 shows which of the two happens first.
TEST(BalloonStep, TheReturningSpeedIsRolledBeforeThePenalty) {
  LevelSession session;
  ParkMiller replica;
  game.score = 4010;
  TBalloon green = Balloon(300, -199, 0.8f, 5.0f);
  BalloonStep(green, true, 1);
  EXPECT_EQ(game.score, 3980);
  const double s = green.scale;
  EXPECT_EQ(green.speed,
            static_cast<float>(1 + s * s * s * replica.Real(static_cast<double>(0.8f), 2.0) + 1))
      << "rolled with the score step of 4010";
}

// ---- Hit tests -------------------------------------------------------------------------

TEST(HitTests, BoxesAreStrictOnEveryEdge) {
  LevelSession session;
  // Boxes of balloons at (100, 100), scale 1: red x in (100, 190), y in (100, 210); green x in
  // (120, 180), y in (120, 285).
  const struct {
    // For each colour the table has points one unit inside opposite corners and points exactly on
    // the edges; the red rows at 99 and 211 lie one unit outside.
    bool red;
    int32_t x, y;
    bool hit;
  } kShots[] = {
      {true, 101, 101, true},   {true, 189, 209, true},   {true, 145, 150, true},
      {true, 100, 150, false},  {true, 190, 150, false},  {true, 145, 100, false},
      {true, 145, 210, false},  {true, 99, 150, false},   {true, 145, 211, false},
      {false, 121, 121, true},  {false, 179, 284, true},  {false, 120, 200, false},
      {false, 180, 200, false}, {false, 150, 120, false}, {false, 150, 285, false},
  };
  for (const auto& at : kShots) {
    SCOPED_TRACE(std::string(at.red ? "red" : "green") + " balloon, shot at (" +
                 std::to_string(at.x) + ", " + std::to_string(at.y) + ")");
    TBalloon balloon = Balloon(100, 100, 1.0f);
    TShot shot = LiveShot(at.x, at.y);
    // The session and its score carry over from row to row, so the check is on the change. Balloon
    // and shot are new each time, so the shot's points come from this row alone, and a miss adds
    // 0.
    const int32_t scoreBefore = game.score;
    if (at.red) {
      RedHitTest(balloon, shot);
    } else {
      GreenHitTest(balloon, shot);
    }
    if (at.hit) {
      EXPECT_LT(balloon.speed, 0.0f);
      EXPECT_TRUE(at.red ? shot.points < 0 : shot.points > 0) << shot.points;
    } else {
      EXPECT_EQ(balloon.speed, 2.0f);
      EXPECT_EQ(shot.points, 0);
    }
    EXPECT_EQ(game.score, scoreBefore + shot.points);
  }
}

TEST(HitTests, BoundsAreComparedInDoublePrecision) {
  LevelSession session;
  // 110 x 0.7f is 76.99999868... in double but 77.0 in single precision, so with the balloon's
  // top just above 0 a shot at y 77 lies outside the box by the double-precision bound.
  ASSERT_EQ(110.0f * 0.7f, 77.0f);
  // The double bound is 77 - 76.9999987 = 0.0000013, which lies between the two tops tried, 1e-6
  // and 2e-6. In single precision the bound would be 0 and the first try would already hit.
  TBalloon red = Balloon(0, 1e-6f, 0.7f);
  TShot shot = LiveShot(30, 77);
  RedHitTest(red, shot);
  EXPECT_EQ(red.speed, 2.0f) << "1e-6 > 77 - 76.9999987 is false";
  red.y = 2e-6f;
  RedHitTest(red, shot);
  EXPECT_LT(red.speed, 0.0f);
  // 185 x 0.7f is 129.4999978... in double but 129.5 in single precision.
  ASSERT_EQ(185.0f * 0.7f, 129.5f);
  // The same for the green box: the bound is -0.4999978 in double and -0.5 in single precision, so
  // a top at -0.499999 misses only by the double one.
  TBalloon green = Balloon(0, -0.499999f, 0.7f);
  TShot second = LiveShot(40, 129);
  GreenHitTest(green, second);
  EXPECT_EQ(green.speed, 2.0f) << "-0.499999 > 129 - 129.4999978 is false";
  green.y = -0.4999975f;
  GreenHitTest(green, second);
  EXPECT_LT(green.speed, 0.0f);
}

// The point (150, 150) lies inside both boxes, so the state alone keeps these shots from hitting.
TEST(HitTests, PendingAndSpentShotsHitNothing) {
  LevelSession session;
  for (int32_t state : {kSpent, kPending}) {
    TBalloon red = Balloon(100, 100, 1.0f), green = Balloon(100, 100, 1.0f);
    TShot shot = LiveShot(150, 150);
    shot.state = state;
    RedHitTest(red, shot);
    GreenHitTest(green, shot);
    EXPECT_EQ(red.speed, 2.0f);
    EXPECT_EQ(green.speed, 2.0f);
    EXPECT_EQ(game.score, 0);
  }
}

// ---- Scoring ---------------------------------------------------------------------------

TEST(Scoring, RunningTotalsTruncateTowardZero) {
  EXPECT_EQ(AddHitPoints(0, 52.7), 52);
  EXPECT_EQ(AddHitPoints(52, 30.2), 82);
  EXPECT_EQ(AddHitPoints(0, -35.3), -35);
  EXPECT_EQ(AddHitPoints(10, -35.3), -25) << "toward zero, not -26";
  EXPECT_EQ(AddHitPoints(0, 79.99), 79);
  // The sum is truncated, not the hit: -40 + 30.5 = -9.5 gives -9, whereas cutting 30.5 to 30
  // first would give -10.
  EXPECT_EQ(AddHitPoints(-40, 30.5), -9);
}

// With hits worth 52.7 and 30.2 the totals are 52 and then 82, and the score goes from 100 to 152
// to 234, so the first hit's points count again with the second. The shot lies inside all three
// balloons' boxes.
TEST(Scoring, EachHitAddsTheShotsWholeRunningTotal) {
  LevelSession session;
  ParkMiller replica;
  game.score = 100;
  TShot shot = LiveShot(150, 200);
  TBalloon first = Balloon(100, 100, 1.0f), second = Balloon(101, 101, 1.0f);
  // Green: the points first, then the knock-back speed.
  GreenHitTest(first, shot);
  const double r1 = replica.Real(30, 80);
  EXPECT_EQ(first.speed, static_cast<float>(replica.Real(-1050, -900)));
  const int32_t total1 = static_cast<int32_t>(std::trunc(r1));
  EXPECT_EQ(shot.points, total1);
  EXPECT_EQ(game.score, 100 + total1);
  GreenHitTest(second, shot);
  const int32_t total2 = static_cast<int32_t>(std::trunc(total1 + replica.Real(30, 80)));
  // Stands for the second balloon's knock-back speed, which is not checked here but has used up a
  // draw; without it the red balloon's numbers would be off by one.
  replica.Real(0, 1);
  EXPECT_EQ(shot.points, total2);
  EXPECT_EQ(game.score, 100 + total1 + total2) << "the second hit adds the whole new total";
  // Red: the knock-back speed first, then the points.
  TBalloon red = Balloon(100, 150, 1.0f);
  RedHitTest(red, shot);
  EXPECT_EQ(red.speed, static_cast<float>(replica.Real(-280, -190)));
  // A red hit lowers the shot's total, yet the score still gains whatever total remains: 82 - 35.3
  // leaves 46, and 46 is added.
  const int32_t total3 = static_cast<int32_t>(std::trunc(total2 + replica.Real(-50, -30)));
  EXPECT_EQ(shot.points, total3);
  EXPECT_EQ(game.score, 100 + total1 + total2 + total3);
}

// ---- Firing and the live window ------------------------------------------------------

TEST(Firing, SeveralPressesBetweenQueriesFireOneShot) {
  LevelSession session("@0 move 321 123\n@0 click 1\n@0 click 1\n@0 click 1\n");
  // The exact times expected below rely on the simulated clock standing still between this reading
  // and the shot.
  const int32_t now = ClockMillis();
  FiringCheck();
  ASSERT_EQ(game.shots.Count(), 1u);
  const TShot& shot = game.shots[0];
  EXPECT_EQ(shot.x, 321);
  EXPECT_EQ(shot.y, 123);
  EXPECT_EQ(shot.state, kPending);
  EXPECT_EQ(shot.armTime, now + 70);
  EXPECT_EQ(shot.animUntil, now + 200);
  EXPECT_EQ(shot.effectScale, 0.7f);
  EXPECT_EQ(shot.points, 0);
  EXPECT_EQ(shot.blastCell, 0);
  // Had the first query taken off just one press, the other two would fire here.
  FiringCheck();
  EXPECT_EQ(game.shots.Count(), 1u) << "the query cleared the count";
}

TEST(Firing, NoPressNoShot) {
  LevelSession session;
  FiringCheck();
  EXPECT_EQ(game.shots.Count(), 0u);
}

// A shot is live from 1 to 350 ms after its arm time and spent from 351 on; both limits are strict
// comparisons. The first row, -70, is a shot at the moment of firing. The effect scale grows by
// 0.0003 per call in whichever state the shot is.
TEST(ShotBookkeeping, LiveAfterArmTimeSpentAfterThreeHundredFifty) {
  LevelSession session;
  const int32_t now = ClockMillis();
  const struct {
    int32_t sinceArmed;
    int32_t from;
    int32_t state;
  } cases[] = {{-70, kPending, kPending}, {0, kPending, kPending}, {1, kPending, kLive},
               {350, kPending, kLive},    {350, kLive, kLive},     {351, kLive, kSpent},
               {351, kPending, kSpent}};
  for (const auto& c : cases) {
    TShot shot;
    shot.state = c.from;
    shot.effectScale = 0.7f;
    shot.armTime = now - c.sinceArmed;
    ShotBookkeeping(shot);
    EXPECT_EQ(shot.state, c.state) << c.sinceArmed;
    EXPECT_EQ(shot.effectScale, 0.7f + 0.0003f);
  }
}

// Firing sets the arm time 70 ms ahead and the live window lasts 350 ms, so more than 420 ms after
// firing the shot is spent.
TEST(ShotBookkeeping, ALongFrameGapTakesAPendingShotStraightToSpent) {
  LevelSession session("@0 click 1\n");
  FiringCheck();
  ASSERT_EQ(game.shots.Count(), 1u);
  const int32_t fired = ClockMillis();
  while (ClockMillis() - fired <= 420) ShowFrame(-1);  // the gap: no bookkeeping meanwhile
  TShot& shot = game.shots[0];
  ShotBookkeeping(shot);
  EXPECT_EQ(shot.state, kSpent) << "never live";
  // Drops anything recorded during the gap, so that the last check sees the effects pass alone.
  // That pass also removes the shot from the list, so the reference to it must not be used
  // afterwards.
  session.TakeDraws();
  EffectsPass();
  EXPECT_EQ(game.shots.Count(), 0u);
  EXPECT_TRUE(session.TakeDraws().empty()) << "a spent shot draws nothing";
}

// The clock wraps from its largest value to its smallest; shot times are compared by their
// wrapping difference, so a shot behaves across the wrap as it does anywhere else. (Plain
// comparisons such as clock > armTime + 350 or clock < animUntil would fail here.)
TEST(ClockWrap, JustAfterTheWrapShotsArmedBeforeItAreLiveOrSpent) {
  // The display opens 35 ms after the start: the clock is then just past the wrap.
  LevelSession session("", INT32_MAX - 20);
  const int32_t now = ClockMillis();
  // INT32_MAX - 20 plus 35 passes the largest value by 15, and the first step past it lands on
  // INT32_MIN, which leaves INT32_MIN + 14.
  ASSERT_EQ(now, INT32_MIN + 14);
  for (auto [sinceArmed, state] : {std::pair{-70, kPending},
                                   {0, kPending},
                                   {1, kLive},
                                   {100, kLive},
                                   {350, kLive},
                                   {351, kSpent}}) {
    TShot shot;
    shot.state = kPending;
    // Needs the wrapping sum, since plain signed arithmetic would overflow here. A shot armed 100
    // ms ago has an arm time of INT32_MAX - 85, on the far side of the wrap; those armed at most
    // 14 ms ago are on the near side.
    shot.armTime = WrapAdd(now, -sinceArmed);
    ShotBookkeeping(shot);
    EXPECT_EQ(shot.state, state) << "armed " << sinceArmed << " ms ago, at " << shot.armTime;
  }
}

TEST(ClockWrap, JustBeforeTheWrapTimesPastItLieAhead) {
  LevelSession session("@0 click 1\n", INT32_MAX - 40);
  const int32_t now = ClockMillis();
  ASSERT_EQ(now, INT32_MAX - 5);
  FiringCheck();
  ASSERT_EQ(game.shots.Count(), 1u);
  TShot& shot = game.shots[0];
  // From INT32_MAX - 5, adding 70 goes 65 past the largest value, which is INT32_MIN + 64; adding
  // 200 gives INT32_MIN + 194 in the same way. As plain numbers both would look long past.
  EXPECT_EQ(shot.armTime, INT32_MIN + 64);
  EXPECT_EQ(shot.animUntil, INT32_MIN + 194);
  ShotBookkeeping(shot);
  EXPECT_EQ(shot.state, kPending) << "not yet armed";
  // Live, the fireball advances while the clock is before animUntil, across the wrap.
  shot.state = kLive;
  EffectsPass();
  EXPECT_EQ(shot.blastCell, 1);
  EXPECT_EQ(shot.animUntil, INT32_MIN + 494);
  // Puts the deadline 1 ms behind the clock. The shot is live and stays in the list through both
  // passes, so the reference remains good.
  shot.animUntil = WrapAdd(now, -1);
  EffectsPass();
  EXPECT_EQ(shot.blastCell, 1) << "past the deadline";
}

TEST(ClockWrap, WrappingArithmetic) {
  EXPECT_EQ(WrapAdd(INT32_MAX, 70), INT32_MIN + 69);
  // The distance across the wrap is 5 to the largest value, 1 over it and 5 beyond. A positive
  // result means the first time is the later one, which holds while the two are less than 2^31 ms
  // apart.
  EXPECT_EQ(ClockSince(INT32_MIN + 5, INT32_MAX - 5), 11);
  EXPECT_EQ(ClockSince(INT32_MAX - 5, INT32_MIN + 5), -11);
  EXPECT_EQ(ClockSince(1000, 600), 400);
}

// ---- Effects pass --------------------------------------------------------------------

TEST(EffectsPass, DrawsLiveShotsAndRemovesSpentOnesDuringTheVisit) {
  LevelSession session;
  const int32_t now = ClockMillis();
  game.spinAngle = 33.0f;
  SetDrawScale(1, 1);
  // The list owns a copy of the shot passed in, so later checks must go through the returned
  // reference and not the local variable. Removing other shots leaves that reference valid.
  auto add = [&](TShot shot) -> TShot& { return game.shots.Append(std::make_unique<TShot>(shot)); };
  TShot spent = LiveShot(1, 1);
  spent.state = kSpent;
  TShot scored = LiveShot(200, 150);
  scored.points = -35;
  scored.effectScale = 0.75f;
  // The deadline is still ahead, so the cell advances to 25 for this draw, but the stored value is
  // held at 24.
  scored.blastCell = 24;
  scored.animUntil = now + 10;
  TShot pending = LiveShot(3, 3);
  pending.state = kPending;
  TShot blank = LiveShot(500, 400);  // its deadline has passed: the cell does not advance
  blank.animUntil = now;
  // Spent shots stand first, last and twice in a row, the places where removing an element during
  // the walk could skip its neighbour or run past the end.
  add(spent);
  TShot& scoredShot = add(scored);
  add(spent);
  add(spent);
  TShot& pendingShot = add(pending);
  TShot& blankShot = add(blank);
  add(spent);
  EffectsPass();
  ASSERT_EQ(game.shots.Count(), 3u);
  EXPECT_EQ(&game.shots[0], &scoredShot);
  EXPECT_EQ(&game.shots[1], &pendingShot);
  EXPECT_EQ(&game.shots[2], &blankShot);
  EXPECT_EQ(scoredShot.blastCell, 24) << "cell 25 is drawn, 24 stored";
  EXPECT_EQ(scoredShot.animUntil, now + 500);
  EXPECT_EQ(blankShot.blastCell, 0);
  EXPECT_EQ(blankShot.animUntil, now);
  // The ring is drawn under the blend mode the caller left, 1 in a new session, while the fireball
  // and what follows it have blend 3. In level frames the ring has 3 as well, because balloons
  // were drawn before it.
  std::vector<DrawRecord> want = {
      {pictures::kRingOfStars.name, 200, 150, 0, 1, 255, 33.0f, 0.75f, 0.75f, 75, 75},
      {pictures::kFireball.name, 200, 150, 25, 3, 255, 0.0f, 1.0f, 1.0f, 64, 64}};
  AddCentredText(want, "-35", 195, 150, 3, 255, 0.0f, 1.0f, 1.0f);
  // No points means neither ring nor total, just the fireball. The pending shot adds nothing to
  // the list, though it stays in the game.
  want.push_back({pictures::kFireball.name, 500, 400, 0, 3, 255, 0.0f, 1.0f, 1.0f, 64, 64});
  EXPECT_EQ(session.TakeDraws(), want);
}
