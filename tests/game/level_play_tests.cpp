// Whole levels played on the simulated backend, checked frame by frame against the rules
// (CheckLevelFrames) and, for the behaviours each test is about, in particular.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>

#include "level_session.h"

namespace {

// The pointer after the display opens and before any move.
constexpr std::pair<int32_t, int32_t> kCentre{400, 300};

constexpr const LevelRow& kLevelOne = LevelRowOf(1);

LevelCheck Check(const LevelRow& level,
                 std::function<std::pair<int32_t, int32_t>(int)> pointer = nullptr) {
  LevelCheck check;
  check.baseSpeed = level.baseSpeed;
  check.targetScore = level.targetScore;
  check.pointer = pointer ? std::move(pointer) : [](int) { return kCentre; };
  return check;
}

std::vector<DrawRecord> BriefingDraws(int32_t level, int32_t score, int32_t target) {
  std::vector<DrawRecord> draws;
  auto text = [&](std::string_view t, int32_t x, int32_t y) {
    AddCentredText(draws, t, x, y, 1, 255, 0.0f, 1.0f, 1.0f);  // the draw state OpenScreen set
  };
  text("level_" + std::to_string(level), 360, 200);
  text("your_score", 300, 300);
  text("score_to_beat", 300, 350);
  text(std::to_string(score), 500, 300);
  text(std::to_string(target), 500, 350);
  return draws;
}

std::vector<int> CellsOf(const FrameRecord& frame, const std::string& image) {
  std::vector<int> cells;
  for (const DrawRecord& d : frame.draws) {
    if (d.image == image) cells.push_back(d.cell);
  }
  return cells;
}

// A click that will hit one balloon: where and when, found in a run of the same level without it.
struct Aim {
  int clickFrame;  // the click is scripted after this frame; the shot is fired in the next
  int hitFrame;    // the shot's first live frame, in which it hits the balloon
  int32_t x, y;
  TBalloon balloon;     // where it is in that frame
  int32_t scoreBefore;  // the score at the end of the frame before (green escapes lower it)
};

// The index of the balloon in the frame's list that is where `balloon` is: the same record as in
// the reference run, whose place in the list (ordered by identity) may differ.
size_t IndexOf(const std::vector<BalloonRecord>& balloons, const TBalloon& balloon) {
  for (size_t i = 0; i < balloons.size(); ++i) {
    const TBalloon& b = balloons[i].value;
    if (b.x == balloon.x && b.y == balloon.y && b.scale == balloon.scale) return i;
  }
  ADD_FAILURE() << "the balloon is not where it was in the run without the click";
  return 0;
}

// Level 1 (2 red, 5 green balloons) with the briefing ended by a click at once. The same random
// draws come in every run until a hit, so the balloons are where they were in the run without a
// click. A point is chosen in the middle of one balloon's hit box in the frame in which the shot
// becomes live, where no other balloon's box comes near it during the shot's whole life; it is
// high enough that no balloon returning from the bottom (whose speed a hit's draws change) can
// reach it in that time.
std::optional<Aim> FindAim(bool red) {
  LevelSession reference("@0 click 1\n@400 key-down 27\n");
  if (!reference.Play(kLevelOne)) return std::nullopt;
  auto inBox = [&](const TBalloon& b, int32_t x, int32_t y) {
    return red ? InRedBox(b, x, y) : InGreenBox(b, x, y);
  };
  auto inAnyBox = [](const FrameRecord& f, int32_t x, int32_t y, const TBalloon* except) {
    for (const BalloonRecord& b : f.red) {
      if (b.id != except && InRedBox(b.value, x, y)) return true;
    }
    for (const BalloonRecord& b : f.green) {
      if (b.id != except && InGreenBox(b.value, x, y)) return true;
    }
    return false;
  };
  for (int hit = 40; hit <= 340; ++hit) {
    const FrameRecord& frame = reference.Frame(hit);
    const auto& balloons = red ? frame.red : frame.green;
    for (size_t i = 0; i < balloons.size(); ++i) {
      const TBalloon& b = balloons[i].value;
      const HitBox box = red ? RedHitBox(b) : GreenHitBox(b);
      const int32_t x = static_cast<int32_t>(box.MiddleX());
      const int32_t y = static_cast<int32_t>(box.MiddleY());
      if (x < 20 || x > 780 || y < 20 || y > 450 || !inBox(b, x, y)) continue;
      bool clear = true;
      for (int f = hit - 1; f <= hit + 40 && clear; ++f) {
        clear = !inAnyBox(reference.Frame(f), x, y, balloons[i].id);
      }
      if (!clear) continue;
      // Fired in frame c + 1 at clock t: live from the first frame whose clock is past t + 70.
      for (int c = hit - 1; c > hit - 12; --c) {
        const int32_t armTime = reference.Frame(c + 1).clock + 70;
        int live = c + 2;
        while (ClockSince(reference.Frame(live).clock, armTime) <= 0) ++live;
        if (live == hit) return Aim{c, hit, x, y, b, reference.Frame(hit - 1).score};
      }
    }
  }
  return std::nullopt;
}

// A level in which one click hits one balloon, and the road of that shot checked step by step.
// Each step stops at its first fatal failure; PlayOneHit stops there too.
class OneHitPlay {
 public:
  explicit OneHitPlay(bool red) : red_(red) {}

  // Finds where to click, plays the level with that click and checks every frame by the rules.
  void Play() {
    const std::optional<Aim> aim = FindAim(red_);
    ASSERT_TRUE(aim.has_value()) << "no balloon to aim at";
    aim_ = *aim;
    const int c = aim_.clickFrame, h = aim_.hitFrame;
    escapeFrame_ = h + 45;
    session_ = std::make_unique<LevelSession>(
        "@0 click 1\n@" + std::to_string(c) + " move " + std::to_string(aim_.x) + " " +
        std::to_string(aim_.y) + "\n@" + std::to_string(c) + " click 1\n@" +
        std::to_string(escapeFrame_) + " key-down 27\n");
    ASSERT_TRUE(session_->Play(kLevelOne));
    ASSERT_EQ(session_->LastBriefingFrame(), 1);
    ASSERT_EQ(static_cast<int>(session_->Frames().size()), escapeFrame_ + 1);

    hits_ = CheckLevelFrames(*session_, Check(kLevelOne, [&](int f) {
      return f <= c ? kCentre : std::pair{aim_.x, aim_.y};
    }));
  }

  // Fired in frame c + 1 at the pointer, with no shot before; pending, drawing nothing, until the
  // frame in which its clock is past armTime.
  void ExpectFiredThenPending() {
    const int c = aim_.clickFrame;
    for (int f = 2; f <= c; ++f) EXPECT_TRUE(Frame(f).shots.empty()) << f;
    const FrameRecord& fired = Frame(c + 1);
    ASSERT_EQ(fired.shots.size(), 1u);
    shot_ = fired.shots[0].id;
    fired_ = fired.shots[0].value;
    EXPECT_EQ(fired_.x, aim_.x);
    EXPECT_EQ(fired_.y, aim_.y);
    EXPECT_EQ(fired_.armTime, fired.clock + 70);
    EXPECT_EQ(fired_.state, TShot::kPending);
    // The record is visited by the shot loop of every red balloon from the click on.
    EXPECT_EQ(fired_.effectScale, 0.7f + 0.0003f + 0.0003f);

    for (int f = c + 1; f < aim_.hitFrame; ++f) {
      ASSERT_EQ(Frame(f).shots.size(), 1u);
      EXPECT_EQ(Frame(f).shots[0].value.state, TShot::kPending) << f;
      EXPECT_TRUE(CellsOf(Frame(f), pictures::kFireball.name).empty()) << f;
    }
  }

  // The hit: one balloon, in the shot's first live frame, then none; the balloon knocked back,
  // the shot's points and the score.
  void ExpectTheHit() {
    const int h = aim_.hitFrame;
    ASSERT_EQ(hits_.size(), 1u);
    EXPECT_EQ(hits_[0].frame, h);
    EXPECT_EQ(hits_[0].red, red_);
    EXPECT_EQ(hits_[0].shot, shot_);
    const FrameRecord& hitFrame = Frame(h);
    const auto& balloons = red_ ? hitFrame.red : hitFrame.green;
    index_ = IndexOf(balloons, aim_.balloon);
    EXPECT_EQ(hits_[0].balloon, balloons[index_].id);
    target_ = balloons[index_].value;
    ASSERT_EQ(hitFrame.shots.size(), 1u);
    live_ = hitFrame.shots[0].value;
    EXPECT_EQ(live_.state, TShot::kLive);
    const int32_t before = Frame(h - 1).score;
    if (red_) {
      EXPECT_TRUE(target_.speed >= -280.0f && target_.speed <= -190.0f) << target_.speed;
      EXPECT_TRUE(live_.points >= -50 && live_.points <= -30) << live_.points;
    } else {
      EXPECT_TRUE(target_.speed >= -1050.0f && target_.speed <= -900.0f) << target_.speed;
      EXPECT_TRUE(live_.points >= 30 && live_.points <= 79) << live_.points;
    }
    EXPECT_EQ(hitFrame.score, before + live_.points);
  }

  // The hit's frame shows the ring of stars, the fireball's first cell and the points total,
  // centred 5 pixels left of the point, and the new score in the head-up display.
  // (The effects come after the balloons and before the crosshair.)
  void ExpectTheHitDrawn() const {
    const FrameRecord& hitFrame = Frame(aim_.hitFrame);
    auto isImage = [](const char* image) {
      return [image](const DrawRecord& d) { return d.image == image; };
    };
    auto ring = std::find_if(hitFrame.draws.begin(), hitFrame.draws.end(),
                             isImage(pictures::kRingOfStars.name));
    auto crosshair = std::find_if(ring, hitFrame.draws.end(), isImage(pictures::kCrosshair.name));
    const std::vector<DrawRecord> effects(ring, crosshair);
    const float x = static_cast<float>(aim_.x), y = static_cast<float>(aim_.y);
    std::vector<DrawRecord> want = {
        {pictures::kRingOfStars.name, x, y, 0, 3, 255, hitFrame.spinAngle, live_.effectScale,
         live_.effectScale, 75, 75},
        {pictures::kFireball.name, x, y, 1, 3, 255, 0.0f, 1.0f, 1.0f, 64, 64}};
    AddCentredText(want, std::to_string(live_.points), aim_.x - 5, aim_.y, 3, 255, 0.0f, 1.0f,
                   1.0f);
    EXPECT_EQ(effects, want);
    std::vector<DrawRecord> hud;
    AddCentredText(hud, std::to_string(hitFrame.score), 720, 25, 3, 255, 0.0f, 1.0f, 1.0f);
    AddCentredText(hud, "score", 590, 25, 3, 255, 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(std::equal(hud.rbegin(), hud.rend(), hitFrame.draws.rbegin()));
  }

  // Knocked down: below the display in the next frames, where its speed is rolled afresh.
  void ExpectKnockedDown() const {
    const FrameRecord& after = Frame(aim_.hitFrame + 1);
    const auto& next = red_ ? after.red : after.green;
    EXPECT_EQ(next[index_].value.y, target_.y - target_.speed);
    if (!red_) {
      EXPECT_GT(next[index_].value.y, 700.0f) << "a green balloon drops out of sight at once";
      EXPECT_GT(next[index_].value.speed, 0.0f);
    }
  }

  // The fireball grows cell by cell, then shows the blank cell; the total stays on screen until
  // the shot is spent and removed, 350 ms after it armed.
  void ExpectFireballUntilRemoved() const {
    std::vector<int> cells;
    int removed = 0;
    for (int f = aim_.hitFrame; f <= escapeFrame_; ++f) {
      const FrameRecord& frame = Frame(f);
      if (frame.shots.empty()) {
        removed = f;
        break;
      }
      EXPECT_EQ(frame.shots[0].value.points, live_.points);
      std::vector<int> drawn = CellsOf(frame, pictures::kFireball.name);
      ASSERT_EQ(drawn.size(), 1u);
      cells.push_back(drawn[0]);
      EXPECT_EQ(CellsOf(frame, pictures::kRingOfStars.name).size(), 1u);
    }
    ASSERT_GT(removed, 0) << "the shot was never removed";
    EXPECT_GT(ClockSince(Frame(removed).clock, fired_.armTime), 350);
    EXPECT_LE(ClockSince(Frame(removed - 1).clock, fired_.armTime), 350);
    ASSERT_GE(cells.size(), 25u);
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i], i < 24 ? int(i) + 1 : 25) << i;
    EXPECT_TRUE(CellsOf(Frame(removed), pictures::kFireball.name).empty());
    EXPECT_TRUE(CellsOf(Frame(removed), pictures::kRingOfStars.name).empty());
  }

  // Nothing is allocated in a level frame but the record of a newly fired shot (and, for the
  // level's first shot, the list's room to hold it).
  void ExpectAllocations() const {
    for (int f = 3; f <= escapeFrame_ + 1; ++f) {
      if (f == aim_.clickFrame + 1) {
        EXPECT_GE(Frame(f).allocations, 1) << f;
        EXPECT_LE(Frame(f).allocations, 3) << f;
      } else {
        EXPECT_EQ(Frame(f).allocations, 0) << f;
      }
    }
  }

  // Escape ends the level after the frame that read it; a level left with Escape is not won.
  void ExpectLeftWithEscape() const {
    EXPECT_EQ(session_->Frames().back().levelOver, 1);
    EXPECT_EQ(session_->Frames().back().currentLevel, 1);
    EXPECT_EQ(game.currentLevel, 1);
  }

 private:
  const FrameRecord& Frame(int frame) const { return session_->Frame(frame); }

  const bool red_;
  Aim aim_{};
  int escapeFrame_ = 0;
  std::unique_ptr<LevelSession> session_;
  std::vector<HitRecord> hits_;
  const TShot* shot_ = nullptr;  // the shot's record
  TShot fired_;                  // as it was fired
  size_t index_ = 0;             // the hit balloon's place in its list
  TBalloon target_;              // the hit balloon in the hit's frame
  TShot live_;                   // the shot in the hit's frame
};

void PlayOneHit(bool red) {
  OneHitPlay play(red);
  ASSERT_NO_FATAL_FAILURE(play.Play());
  ASSERT_NO_FATAL_FAILURE(play.ExpectFiredThenPending());
  ASSERT_NO_FATAL_FAILURE(play.ExpectTheHit());
  play.ExpectTheHitDrawn();
  play.ExpectKnockedDown();
  ASSERT_NO_FATAL_FAILURE(play.ExpectFireballUntilRemoved());
  play.ExpectAllocations();
  play.ExpectLeftWithEscape();
}

}  // namespace

TEST(LevelPlay, AClickOnAGreenBalloonScoresItsPointsAndKnocksItDown) { PlayOneHit(false); }

TEST(LevelPlay, AClickOnARedBalloonCostsPointsShownWithAMinus) { PlayOneHit(true); }

// Levels that end within a few frames, by Escape, a held Enter or a carried-over score: each
// briefing frame and what follows it, up to the frame that ends the level.
struct LevelEnd {
  const char* name;
  const char* script;
  int32_t score;  // carried from earlier levels
  int32_t level;  // 1 or 2, and currentLevel as the menu starts it
  int lastBriefingFrame;
  size_t frames;       // the briefing's and the level's
  int32_t levelAfter;  // currentLevel when the level has ended
};
void PrintTo(const LevelEnd& end, std::ostream* out) { *out << end.name; }

class LevelPlayEnds : public ::testing::TestWithParam<LevelEnd> {};

TEST_P(LevelPlayEnds, AfterTheScriptedFrames) {
  const LevelEnd& end = GetParam();
  const LevelRow& row = LevelRowOf(end.level);
  LevelSession session(end.script);
  game.score = end.score;
  game.currentLevel = end.level;
  ASSERT_TRUE(session.Play(row));
  EXPECT_EQ(session.LastBriefingFrame(), end.lastBriefingFrame);
  ASSERT_EQ(session.Frames().size(), end.frames);
  for (int f = 1; f <= end.lastBriefingFrame; ++f) {
    EXPECT_EQ(session.Frame(f).mouseClicked, f == end.lastBriefingFrame ? 1 : 0) << f;
    EXPECT_EQ(session.Frame(f).draws, BriefingDraws(end.level, end.score, row.targetScore)) << f;
    EXPECT_TRUE(session.Frame(f).red.empty()) << "the briefing shows no balloons";
  }
  for (int f = end.lastBriefingFrame + 1; f <= static_cast<int>(end.frames); ++f) {
    EXPECT_EQ(session.Frame(f).red.size(), static_cast<size_t>(row.redCount)) << f;
    EXPECT_EQ(session.Frame(f).green.size(), static_cast<size_t>(row.greenCount)) << f;
    EXPECT_TRUE(session.Frame(f).shots.empty()) << "the click fired, frame " << f;
  }
  EXPECT_EQ(session.Frames().back().levelOver, 1);
  EXPECT_EQ(game.currentLevel, end.levelAfter)
      << (end.levelAfter == end.level ? "left with Escape, not won" : "won");
  CheckLevelFrames(session, Check(row));
  EXPECT_NE(session.Sim().Trace().find("pointer hide"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    LevelPlay, LevelPlayEnds,
    ::testing::Values(LevelEnd{"EscapeDuringTheBriefingEndsTheLevelAfterOneFrame",
                               "@0 key-down 27\n", 0, 1, 1, 2, 1},
                      LevelEnd{"TheBriefingWaitsForAClickAndConsumesIt",
                               "@3 click 1\n@6 key-down 27\n", -35, 2, 4, 7, 2},
                      LevelEnd{"AHeldEnterEndsTheBriefingAClickWithItIsStillTaken",
                               "@0 key-down 13\n@0 click 1\n@3 key-down 27\n", 0, 1, 1, 4, 1},
                      LevelEnd{"AHeldEnterEndsTheBriefingAfterItsFirstFrame",
                               "@0 key-down 13\n@2 key-down 27\n", 0, 1, 1, 3, 1},
                      LevelEnd{"AScoreEqualToTheTargetIsNotEnough", "@0 click 1\n@3 key-down 27\n",
                               LevelRowOf(1).targetScore, 1, 1, 4, 1},
                      LevelEnd{"EscapeAndAScoreAboveTheTargetInOneFrameCompleteTheLevel",
                               "@0 key-down 27\n", LevelRowOf(2).targetScore + 1, 2, 1, 2, 3}),
    [](const ::testing::TestParamInfo<LevelEnd>& info) { return std::string(info.param.name); });

TEST(LevelPlay, AScoreAboveTheTargetEndsTheLevelAfterItsFirstFrameAsCompleted) {
  LevelSession session("@0 click 1\n");
  game.score = kLevelOne.targetScore + 1;
  ASSERT_TRUE(session.Play(kLevelOne));
  ASSERT_EQ(session.Frames().size(), 2u);
  const FrameRecord& frame = session.Frame(2);
  EXPECT_EQ(frame.levelOver, 1);
  EXPECT_EQ(frame.currentLevel, 2);
  EXPECT_EQ(game.currentLevel, 2);
  // The frame still runs to its end: the balloons move and everything is drawn and presented.
  ASSERT_FALSE(frame.draws.empty());
  EXPECT_EQ(frame.draws.front().image, pictures::kSky.name);
  EXPECT_EQ(frame.spinAngle, 3.0f);
  CheckLevelFrames(session, Check(kLevelOne));
}

TEST(LevelPlay, RedBalloonsAreVisitedAndDrawnInOrderOfRecordIdentity) {
  LevelSession session("@0 key-down 27\n");
  auto a = std::make_unique<TBalloon>(), b = std::make_unique<TBalloon>();
  if (std::less<const TBalloon*>()(a.get(), b.get())) std::swap(a, b);
  *a = TBalloon{100, 300, 0.8f, 1.0f};  // the higher address, appended first
  *b = TBalloon{200, 300, 0.9f, 1.0f};
  const TBalloon* low = b.get();
  game.redBalloons.Append(std::move(a));
  game.redBalloons.Append(std::move(b));
  LevelRow oneGreenBalloon = kLevelOne;  // besides the two red ones above
  oneGreenBalloon.redCount = 0;
  oneGreenBalloon.greenCount = 1;
  ASSERT_TRUE(session.Play(oneGreenBalloon));
  EXPECT_EQ(&game.redBalloons[0], low);
  std::vector<float> drawnX;
  for (const DrawRecord& d : session.Frame(2).draws) {
    if (d.image == pictures::kRedBalloon.name) drawnX.push_back(d.x);
  }
  EXPECT_EQ(drawnX, (std::vector<float>{200, 100}));
  CheckLevelFrames(session, Check(kLevelOne));
}

TEST(LevelPlay, WithoutRedBalloonsNoShotIsFired) {
  LevelSession session("@0 click 1\n@3 click 1\n@4 click 1\n@8 key-down 27\n");
  LevelRow noRedBalloon = kLevelOne;
  noRedBalloon.redCount = 0;
  ASSERT_TRUE(session.Play(noRedBalloon));
  for (const FrameRecord& frame : session.Frames()) EXPECT_TRUE(frame.shots.empty());
  CheckLevelFrames(session, Check(kLevelOne));
}

// A shot fired in the 420 ms before the clock wraps lives, hits and is removed as anywhere else.
TEST(LevelPlay, AShotFiredJustBeforeTheClockWrapsIsSpentOnTime) {
  // The click is taken in frame 3, about 59 ms after the start: at INT32_MAX - 241 (armTime before
  // the wrap) and at INT32_MAX - 21 (armTime after it).
  for (int32_t start : {INT32_MAX - 300, INT32_MAX - 80}) {
    SCOPED_TRACE("clock start " + std::to_string(start));
    LevelSession session("@0 click 1\n@2 click 1\n@60 key-down 27\n", start);
    ASSERT_TRUE(session.Play(kLevelOne));
    const std::vector<HitRecord> hits = CheckLevelFrames(session, Check(kLevelOne));
    EXPECT_TRUE(hits.empty());
    ASSERT_EQ(session.Frame(3).shots.size(), 1u);
    const TShot fired = session.Frame(3).shots[0].value;
    const int32_t firedAt = session.Frame(3).clock;
    EXPECT_GT(firedAt, INT32_MAX - 420) << "fired in the 420 ms before the wrap";
    EXPECT_EQ(fired.armTime < 0, start == INT32_MAX - 80) << "armTime past the wrap or not";
    int liveFrames = 0, removed = 0;
    std::vector<int> cells;
    for (int f = 4; f <= 61 && removed == 0; ++f) {
      const FrameRecord& frame = session.Frame(f);
      if (frame.shots.empty()) {
        removed = f;
      } else if (frame.shots[0].value.state == TShot::kLive) {
        ++liveFrames;
        cells.push_back(CellsOf(frame, pictures::kFireball.name).at(0));
      }
    }
    ASSERT_GT(removed, 0) << "the shot was never removed";
    EXPECT_LT(session.Frame(removed).clock, 0) << "removed after the wrap";
    const int32_t lifetime = ClockSince(session.Frame(removed).clock, firedAt);
    EXPECT_TRUE(lifetime > 420 && lifetime <= 432) << lifetime;
    EXPECT_TRUE(liveFrames == 29 || liveFrames == 30) << liveFrames;
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i], i < 24 ? int(i) + 1 : 25) << i;
  }
}

TEST(LevelPlay, AHitThatLiftsTheScoreAboveTheTargetCompletesTheLevelAtTheNextFrame) {
  const std::optional<Aim> aim = FindAim(false);
  ASSERT_TRUE(aim.has_value()) << "no balloon to aim at";
  const int c = aim->clickFrame, h = aim->hitFrame;
  LevelSession session("@0 click 1\n@" + std::to_string(c) + " move " + std::to_string(aim->x) +
                       " " + std::to_string(aim->y) + "\n@" + std::to_string(c) + " click 1\n");
  // 29 short of the target when the shot hits: any green hit (30 points or more) lifts the score
  // above it.
  const int32_t shortOfTarget = kLevelOne.targetScore - 29;
  game.score = shortOfTarget - aim->scoreBefore;
  ASSERT_TRUE(session.Play(kLevelOne));
  ASSERT_EQ(static_cast<int>(session.Frames().size()), h + 1);
  EXPECT_EQ(session.Frame(h - 1).score, shortOfTarget);
  EXPECT_GT(session.Frame(h).score, kLevelOne.targetScore);
  EXPECT_EQ(session.Frame(h).levelOver, 0) << "the end tests come before anything moves";
  EXPECT_EQ(session.Frame(h).currentLevel, 1);
  EXPECT_EQ(session.Frame(h + 1).levelOver, 1);
  EXPECT_EQ(game.currentLevel, 2);
  const auto hits = CheckLevelFrames(session, Check(kLevelOne, [&](int f) {
                                       return f <= c ? kCentre : std::pair{aim->x, aim->y};
                                     }));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].frame, h);
}
