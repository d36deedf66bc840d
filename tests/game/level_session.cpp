// Level sessions: the frame recorder, the allocation count, and the rules frames are checked by.
#include "level_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <ostream>

#include "core/forwarding_backend.h"
#include "heap_count.h"
#include "picture_catalogue.h"

// ---- Allocation counting ----------------------------------------------------------------------
// Every allocation of the test program is counted (heap_count.h), except while the recorder (the
// backend side) runs: what is left is what the game and the platform's shared layer allocate.

std::ostream& operator<<(std::ostream& out, const DrawRecord& d) {
  return out << "draw " << d.image << ' ' << d.x << ' ' << d.y << ' ' << d.cell << " blend "
             << d.blend << " alpha " << d.alpha255 << " rot " << d.rotation << " scale " << d.scaleX
             << ' ' << d.scaleY << " handle " << d.handleX << ' ' << d.handleY;
}

// ---- The recording backend --------------------------------------------------------------------

namespace {
struct FrameLimitReached {};
}  // namespace

// Sits between the platform and SimSession's SimBackend: at each frame boundary records the game
// state and the frame's draws. The simulated backend allocates only as it writes its trace, so the
// calls that write it run uncounted.
struct LevelSession::FrameRecorder : ForwardingBackend {
  int frameLimit;
  std::vector<FrameRecord> frames;
  std::vector<DrawRecord> draws;
  long frameStart = 0;
  long frameAllocations = 0;

  FrameRecorder(SimBackend& backend, int limit) : ForwardingBackend(backend), frameLimit(limit) {}

  void Draw(const SpriteDraw& draw) override {
    HeapNotCounted guard;
    draws.push_back(DrawRecord{draw.imageName, draw.x, draw.y, draw.cell, draw.state.blend,
                               int{draw.state.alpha255}, draw.state.rotation, draw.state.scaleX,
                               draw.state.scaleY, draw.handleX, draw.handleY});
    ForwardingBackend::Draw(draw);
  }
  void Present(bool waitForSync) override {
    frameAllocations = HeapAllocations() - frameStart;
    ForwardingBackend::Present(waitForSync);
  }
  void FrameBoundary(int frame, int32_t clockWhileDrawn) override {
    {
      HeapNotCounted guard;
      if (frame > 0) Snapshot(frame, clockWhileDrawn);
      if (frame >= frameLimit) throw FrameLimitReached{};
      ForwardingBackend::FrameBoundary(frame, clockWhileDrawn);
    }
    frameStart = HeapAllocations();
  }
  void SetPointerVisible(bool visible) override {
    HeapNotCounted guard;
    ForwardingBackend::SetPointerVisible(visible);
  }
  void OpenUrl(const char* url) override {
    HeapNotCounted guard;
    ForwardingBackend::OpenUrl(url);
  }
  void WriteConsoleLine(const char* text) override {
    HeapNotCounted guard;
    ForwardingBackend::WriteConsoleLine(text);
  }

  void Snapshot(int frame, int32_t clock) {
    FrameRecord record;
    record.frame = frame;
    record.clock = clock;
    record.score = game.score;
    record.currentLevel = game.currentLevel;
    record.levelOver = game.levelOver;
    record.mouseClicked = game.mouseClicked;
    record.spinAngle = game.spinAngle;
    for (size_t i = 0; i < game.redBalloons.Count(); ++i) {
      record.red.push_back({&game.redBalloons[i], game.redBalloons[i]});
    }
    for (size_t i = 0; i < game.greenBalloons.Count(); ++i) {
      record.green.push_back({&game.greenBalloons[i], game.greenBalloons[i]});
    }
    for (size_t i = 0; i < game.shots.Count(); ++i) {
      record.shots.push_back({&game.shots[i], game.shots[i]});
    }
    record.draws = std::move(draws);
    draws.clear();
    record.allocations = frameAllocations;
    frames.push_back(std::move(record));
  }
};

LevelSession::LevelSession(const std::string& script, int32_t clockStart, int frameLimit)
    : sim_(script, clockStart) {
  recorder_ = std::make_unique<FrameRecorder>(sim_.Backend(), frameLimit);
  InstallBackend(recorder_.get());  // a fresh platform over the recorder
  sim_.StartUp();
  LoadFontStrip(pictures::kFont.location);
}

LevelSession::~LevelSession() = default;

bool LevelSession::Play(const LevelRow& row) {
  recorder_->frameStart = HeapAllocations();
  try {
    PlayLevel(row.redCount, row.greenCount, row.baseSpeed, row.levelNumber, row.targetScore);
    return true;
  } catch (const FrameLimitReached&) {
    ADD_FAILURE() << "the level was still running after " << recorder_->frameLimit << " frames";
    return false;
  }
}

const std::vector<FrameRecord>& LevelSession::Frames() const { return recorder_->frames; }

const FrameRecord& LevelSession::Frame(int frame) const {
  return recorder_->frames.at(static_cast<size_t>(frame - 1));
}

std::vector<DrawRecord> LevelSession::TakeDraws() {
  std::vector<DrawRecord> taken = std::move(recorder_->draws);
  recorder_->draws.clear();
  return taken;
}

int LevelSession::LastBriefingFrame() const {
  for (const FrameRecord& record : recorder_->frames) {
    if (record.mouseClicked == 1) return record.frame;
  }
  return 0;
}

SimSession& LevelSession::Sim() { return sim_; }

// ---- The game's rules, worked out apart from its code ---------------------------------------

void AddCentredText(std::vector<DrawRecord>& draws, std::string_view text, int32_t x, int32_t y,
                    int blend, int alpha255, float rotation, float scaleX, float scaleY) {
  int32_t left = x - 10 * static_cast<int32_t>(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    draws.push_back(DrawRecord{pictures::kFont.name,
                               static_cast<float>(left + 20 * static_cast<int32_t>(i)),
                               static_cast<float>(y - 16), static_cast<unsigned char>(text[i]) - 33,
                               blend, alpha255, rotation, scaleX, scaleY});
  }
}

namespace {

const ShotRecord* FindShot(const FrameRecord& record, const TShot* id) {
  for (const ShotRecord& shot : record.shots) {
    if (shot.id == id) return &shot;
  }
  return nullptr;
}

// A speed the roll can give: baseSpeed + scale^3 x [0.8, 2.0) + the score step, for a score step
// taken from one of the scores the frame went through.
bool RollableSpeed(float speed, float scale, int32_t baseSpeed, int32_t scoreA, int32_t scoreB) {
  double cube = static_cast<double>(scale) * scale * scale;
  for (int32_t step : {scoreA / 4000, scoreB / 4000}) {
    float low = static_cast<float>(baseSpeed + cube * static_cast<double>(0.8f) + step);
    float high = static_cast<float>(baseSpeed + cube * 2.0 + step);
    if (speed >= low && speed <= high) return true;
  }
  return false;
}

void ExpectSameTList(const std::vector<BalloonRecord>& a, const std::vector<BalloonRecord>& b,
                     int frame) {
  ASSERT_EQ(a.size(), b.size()) << "frame " << frame;
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].id, b[i].id) << "frame " << frame;
}

// One level frame checked against the frame before it, a step for each part of the frame. The
// steps run in this order: the hits found by FindHits feed the balloon steps and the score, and
// the balloons the steps saw leave through the top are the ones the draws leave out.
class FrameCheck {
 public:
  FrameCheck(const LevelSession& session, int frame, bool firstFrame, bool lastFrame,
             const LevelCheck& check)
      : frame_(frame),
        prev_(session.Frame(frame - 1)),
        cur_(session.Frame(frame)),
        firstFrame_(firstFrame),
        lastFrame_(lastFrame),
        check_(check) {}

  // The end tests, at the start of the frame: Escape is checked by the tests; the target here.
  void EndTests() const {
    const bool completed = prev_.score > check_.targetScore;
    EXPECT_EQ(cur_.currentLevel, prev_.currentLevel + (completed ? 1 : 0));
    if (completed) {
      EXPECT_EQ(cur_.levelOver, 1);
    }
    EXPECT_EQ(cur_.levelOver, lastFrame_ ? 1 : 0);
  }

  // Red balloons in ascending order of identity, the same records in every frame.
  void BalloonLists() const {
    for (size_t i = 1; i < cur_.red.size(); ++i) EXPECT_LT(cur_.red[i - 1].id, cur_.red[i].id);
    if (!firstFrame_) {
      ExpectSameTList(prev_.red, cur_.red, frame_);
      ExpectSameTList(prev_.green, cur_.green, frame_);
    }
    if (!firstFrame_ && cur_.red.empty()) {
      EXPECT_TRUE(cur_.shots.empty()) << "no red balloon, no shot";
    }
  }

  // Shots: states from the clock (they change only at red-balloon visits), effect scales, and
  // removal once spent.
  void Shots() const {
    for (const ShotRecord& shot : cur_.shots) ExpectShot(shot);
    if (!firstFrame_) {
      for (const ShotRecord& shot : prev_.shots) {
        if (FindShot(cur_, shot.id) == nullptr) {
          EXPECT_GT(ClockSince(cur_.clock, shot.value.armTime), 350)
              << "removed before it was spent";
        }
      }
    }
  }

  // Hits, in pass order: red balloons, then green ones, each against every live shot.
  void FindHits() {
    for (const ShotRecord& shot : cur_.shots) {
      if (shot.value.state != TShot::kLive) continue;
      for (const BalloonRecord& b : cur_.red) {
        if (InRedBox(b.value, shot.value.x, shot.value.y)) {
          hits_.push_back({frame_, shot.id, true, b.id});
        }
      }
    }
    for (const BalloonRecord& b : cur_.green) {
      for (const ShotRecord& shot : cur_.shots) {
        if (shot.value.state == TShot::kLive && InGreenBox(b.value, shot.value.x, shot.value.y)) {
          hits_.push_back({frame_, shot.id, false, b.id});
        }
      }
    }
  }

  // Balloon steps, escapes and knock-backs.
  void BalloonSteps() {
    StepBalloons(prev_.red, cur_.red, false, drawnRed_);
    StepBalloons(prev_.green, cur_.green, true, drawnGreen_);
  }

  // Points and score: one hit on a shot adds trunc(r) to its total and the total to the score.
  void PointsAndScore() const {
    int32_t expectedScore = prev_.score - 30 * escapes_;
    bool scoreKnown = true;
    for (const ShotRecord& shot : cur_.shots) {
      const ShotRecord* before = Before(shot);
      const int32_t was = before != nullptr ? before->value.points : 0;
      std::vector<const HitRecord*> onShot;
      for (const HitRecord& h : hits_) {
        if (h.shot == shot.id) onShot.push_back(&h);
      }
      if (onShot.empty()) {
        EXPECT_EQ(shot.value.points, was);
      } else if (onShot.size() == 1) {
        const bool red = onShot[0]->red;
        const int32_t low = AddHitPoints(was, red ? -50.0 : 30.0);
        const int32_t high = AddHitPoints(was, red ? -30.000001 : 79.999999);
        EXPECT_TRUE(shot.value.points >= low && shot.value.points <= high) << shot.value.points;
        expectedScore += shot.value.points;
      } else {
        scoreKnown = false;  // a running total through several hits: the tests avoid it
      }
    }
    if (scoreKnown) {
      EXPECT_EQ(cur_.score, expectedScore);
    }
  }

  void SpinAngle() const { EXPECT_EQ(cur_.spinAngle, prev_.spinAngle + 3.0f); }

  // Every draw of the frame, in order, with its draw state.
  void Draws() const {
    std::vector<DrawRecord> want;
    want.push_back({pictures::kSky.name, 0.0f, 0.0f, 0, 3, 255, 0.0f, 1.0f, 1.0f});
    for (size_t i = 0; i < cur_.red.size(); ++i) {
      const TBalloon& b = cur_.red[i].value;
      if (drawnRed_[i]) {
        want.push_back({pictures::kRedBalloon.name, b.x, b.y, 0, 3, 255, 0.0f, b.scale, b.scale});
      }
    }
    for (size_t i = 0; i < cur_.green.size(); ++i) {
      const TBalloon& b = cur_.green[i].value;
      if (drawnGreen_[i]) {
        want.push_back({pictures::kGreenBalloon.name, b.x, b.y, 0, 3, 255, 0.0f, b.scale, b.scale});
      }
    }
    if (!cur_.shots.empty()) {
      EXPECT_FALSE(cur_.green.empty()) << "the checks assume green balloons";
    }
    for (const ShotRecord& shot : cur_.shots) AddEffectDraws(shot, want);
    auto [px, py] = check_.pointer(frame_);
    want.push_back({pictures::kCrosshair.name, static_cast<float>(px), static_cast<float>(py), 0, 3,
                    255, 0.0f, 1.0f, 1.0f, 50.0f, 50.0f});
    AddCentredText(want, std::to_string(cur_.score), 720, 25, 3, 255, 0.0f, 1.0f, 1.0f);
    AddCentredText(want, "score", 590, 25, 3, 255, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(cur_.draws, want);
  }

  const std::vector<HitRecord>& Hits() const { return hits_; }

 private:
  // The shot as the frame before left it; nullptr for one fired in this frame.
  const ShotRecord* Before(const ShotRecord& shot) const {
    return firstFrame_ ? nullptr : FindShot(prev_, shot.id);
  }

  long HitsOn(const void* id) const {
    return std::count_if(hits_.begin(), hits_.end(),
                         [&](const HitRecord& h) { return h.balloon == id || h.shot == id; });
  }

  void ExpectShot(const ShotRecord& shot) const {
    const ShotRecord* before = Before(shot);
    const TShot& s = shot.value;
    float expectedScale = before != nullptr ? before->value.effectScale : 0.7f;
    for (size_t i = 0; i < cur_.red.size(); ++i) expectedScale += 0.0003f;
    EXPECT_EQ(s.effectScale, expectedScale);
    const int32_t sinceArmed = ClockSince(cur_.clock, s.armTime);
    EXPECT_LE(sinceArmed, 350) << "a spent shot is removed in the frame it is spent";
    if (before == nullptr) {
      // Fired in this frame, at the pointer.
      EXPECT_EQ(s.state, TShot::kPending);
      EXPECT_EQ(s.armTime, WrapAdd(cur_.clock, 70));
      EXPECT_EQ(s.animUntil, WrapAdd(cur_.clock, 200));
      EXPECT_EQ(s.x, check_.pointer(frame_).first);
      EXPECT_EQ(s.y, check_.pointer(frame_).second);
      EXPECT_EQ(s.points, 0);
      EXPECT_EQ(s.blastCell, 0);
    } else {
      EXPECT_EQ(s.state, sinceArmed > 0 ? TShot::kLive : before->value.state);
      EXPECT_EQ(s.x, before->value.x);
      EXPECT_EQ(s.y, before->value.y);
      EXPECT_EQ(s.armTime, before->value.armTime);
    }
  }

  // Records in `drawn` whether each balloon was drawn: not when it left through the top.
  void StepBalloons(const std::vector<BalloonRecord>& before,
                    const std::vector<BalloonRecord>& after, bool green, std::vector<bool>& drawn) {
    for (size_t i = 0; i < after.size(); ++i) {
      if (firstFrame_) {
        drawn.push_back(true);  // spawned below the display, so not gone through the top
        continue;
      }
      const TBalloon& c = after[i].value;
      const TBalloon& p = before[i].value;
      const float stepped = p.y - p.speed;
      const bool escaped = stepped <= -200.0f;
      drawn.push_back(!escaped);
      EXPECT_EQ(c.scale, p.scale);
      if (escaped) {
        if (green) ++escapes_;
        EXPECT_EQ(c.y, 600.0f);
        EXPECT_TRUE(c.x >= 10.0f && c.x <= 700.0f && c.x == std::floor(c.x)) << c.x;
      } else {
        EXPECT_EQ(c.y, stepped);
        EXPECT_EQ(c.x, p.x);
      }
      ExpectSpeed(c, p, green, HitsOn(after[i].id) > 0, escaped || stepped > 700.0f);
    }
  }

  // A hit knocks the balloon down; a return to the bottom or a step below 700 rolls a speed;
  // otherwise the speed stays.
  void ExpectSpeed(const TBalloon& c, const TBalloon& p, bool green, bool hit, bool rolled) const {
    if (hit) {
      if (green) {
        EXPECT_TRUE(c.speed >= -1050.0f && c.speed <= -900.0f) << c.speed;
      } else {
        EXPECT_TRUE(c.speed >= -280.0f && c.speed <= -190.0f) << c.speed;
      }
    } else if (rolled) {
      EXPECT_TRUE(RollableSpeed(c.speed, c.scale, check_.baseSpeed, prev_.score, cur_.score))
          << c.speed;
    } else {
      EXPECT_EQ(c.speed, p.speed);
    }
  }

  // A live shot's ring of stars (once it has scored), fireball and points total; the fireball's
  // cell advances while the clock is before its deadline.
  void AddEffectDraws(const ShotRecord& shot, std::vector<DrawRecord>& want) const {
    const TShot& s = shot.value;
    const ShotRecord* before = Before(shot);
    if (s.state != TShot::kLive || before == nullptr) {
      if (before != nullptr) {
        EXPECT_EQ(s.blastCell, before->value.blastCell);
        EXPECT_EQ(s.animUntil, before->value.animUntil);
      }
      return;  // pending: neither drawn nor removed
    }
    const bool advanced = ClockSince(cur_.clock, before->value.animUntil) < 0;
    const int32_t drawnCell = before->value.blastCell + (advanced ? 1 : 0);
    EXPECT_EQ(s.blastCell, std::min(drawnCell, 24));
    EXPECT_EQ(s.animUntil, advanced ? WrapAdd(cur_.clock, 500) : before->value.animUntil);
    const float x = static_cast<float>(s.x), y = static_cast<float>(s.y);
    if (s.points != 0) {
      want.push_back({pictures::kRingOfStars.name, x, y, 0, 3, 255, cur_.spinAngle, s.effectScale,
                      s.effectScale, 75.0f, 75.0f});
    }
    want.push_back(
        {pictures::kFireball.name, x, y, drawnCell, 3, 255, 0.0f, 1.0f, 1.0f, 64.0f, 64.0f});
    if (s.points != 0) {
      AddCentredText(want, std::to_string(s.points), s.x - 5, s.y, 3, 255, 0.0f, 1.0f, 1.0f);
    }
  }

  const int frame_;
  const FrameRecord& prev_;
  const FrameRecord& cur_;
  const bool firstFrame_;
  const bool lastFrame_;
  const LevelCheck& check_;
  std::vector<HitRecord> hits_;
  int escapes_ = 0;  // green balloons that left through the top
  std::vector<bool> drawnRed_, drawnGreen_;
};

}  // namespace

std::vector<HitRecord> CheckLevelFrames(const LevelSession& session, const LevelCheck& check) {
  std::vector<HitRecord> hits;
  const int first = session.LastBriefingFrame() + 1;
  const int last = static_cast<int>(session.Frames().size());
  EXPECT_GE(last, first) << "no level frame";
  for (int f = first; f <= last; ++f) {
    SCOPED_TRACE("level frame " + std::to_string(f));
    FrameCheck frame(session, f, f == first, f == last, check);
    frame.EndTests();
    frame.BalloonLists();
    frame.Shots();
    frame.FindHits();
    frame.BalloonSteps();
    frame.PointsAndScore();
    frame.SpinAngle();
    frame.Draws();
    hits.insert(hits.end(), frame.Hits().begin(), frame.Hits().end());
  }
  return hits;
}
