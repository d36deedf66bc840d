/*
 * Plays a level on the simulated platform, records what each frame did and checks the records
 * against the game's rules worked out a second time. FrameSnapshots passes backend calls on,
 * collects the draws as they come and copies the game state beside them at a frame boundary.
 * CheckLevelFrames then predicts a level frame's balloons, shots, score and draws from the frame
 * before it, so Play has to run first. The replaced allocation functions feed one running total,
 * from which the snapshots take a frame's share. Addresses kept in the records identify balloons
 * and shots; they are compared, not followed.
 */
#include "level_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <ostream>

#include "forwarding_backend.h"
#include "picture_catalogue.h"

// ---- Allocation counting ----------------------------------------------------------------------
// Every allocation of the test program is counted, except while the frame snapshots (the backend
// side) run: what is left is what the game and the platform's shared layer allocate.

namespace {
// Grows and is not reset; a frame's share is the difference of two readings.
long allocations = 0;
// A depth rather than a flag, so that an inner guard's end leaves an outer one in force.
int notCounted = 0;

// Suspends the counting for its scope, also when the scope is left by an exception, as
// FrameBoundary does at the frame limit. A copy would lower the depth a second time, hence no
// copying.
struct NotCounted {
  NotCounted() { ++notCounted; }
  ~NotCounted() { --notCounted; }
  NotCounted(const NotCounted&) = delete;
  NotCounted& operator=(const NotCounted&) = delete;
};
}  // namespace

// malloc(0) may return null, which would look like a failure here, so an empty request asks for
// one byte.
void* operator new(std::size_t size) {
  if (notCounted == 0) ++allocations;
  if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
  throw std::bad_alloc();
}
// Goes through the single-object form, which counts it once.
void* operator new[](std::size_t size) { return ::operator new(size); }
// The nothrow forms too (std::stable_sort's buffer), or they would come from an allocator other
// than the one the deletes below return memory to.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (notCounted == 0) ++allocations;
  return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
// The sized forms are replaced as well, since a delete expression may call either kind.
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

long AllocationCount() { return allocations; }

// GoogleTest prints draws through this when a comparison of draw lists fails.
std::ostream& operator<<(std::ostream& out, const DrawRecord& d) {
  return out << "draw " << d.image << ' ' << d.x << ' ' << d.y << ' ' << d.cell << " blend "
             << d.blend << " alpha " << d.alpha255 << " rot " << d.rotation << " scale "
             << d.scaleX << ' ' << d.scaleY << " handle " << d.handleX << ' ' << d.handleY;
}

// ---- The snapshotting backend ------------------------------------------------------------------

namespace {
// A type of its own, so that Play catches the frame limit and lets other exceptions, such as the
// program quitting, pass through.
struct FrameLimitReached {};
}  // namespace

// Sits between the platform and SimSession's SimBackend: at each frame boundary records the game
// state and the frame's draws. The simulated backend allocates only as it writes its trace, so the
// calls that write it run uncounted.
struct LevelSession::FrameSnapshots : ForwardingBackend {
  // The frame with this number is still recorded; the run is broken off right after it.
  int frameLimit;
  // Frame n sits at index n - 1, because boundary 0 adds no record.
  std::vector<FrameRecord> frames;
  // Draws made since the last snapshot; the next one moves them into its record.
  std::vector<DrawRecord> draws;
  long frameStart = 0;
  // Set in Present and read by the Snapshot that follows.
  long frameAllocations = 0;

  FrameSnapshots(SimBackend& backend, int limit) : ForwardingBackend(backend), frameLimit(limit) {}

  void Draw(const SpriteDraw& draw) override {
    NotCounted guard;
    draws.push_back(DrawRecord{draw.imageName, draw.x, draw.y, draw.cell, draw.state.blend,
                               int{draw.state.alpha255}, draw.state.rotation, draw.state.scaleX,
                               draw.state.scaleY, draw.handleX, draw.handleY});
    ForwardingBackend::Draw(draw);
  }
  void Present(bool waitForSync) override {
    // Taken before the call is passed on, so whatever presenting allocates stays out of the
    // frame's share.
    frameAllocations = allocations - frameStart;
    ForwardingBackend::Present(waitForSync);
  }
  void FrameBoundary(int frame, int32_t clockWhileDrawn) override {
    {
      NotCounted guard;
      // Recording comes before the limit test, so that with a limit of 100 frame 100 is still in
      // the list when the exception leaves.
      if (frame > 0) Snapshot(frame, clockWhileDrawn);
      if (frame >= frameLimit) throw FrameLimitReached{};
      ForwardingBackend::FrameBoundary(frame, clockWhileDrawn);
    }
    // The next frame's share starts here, after the boundary's own work.
    frameStart = allocations;
  }
  void SetPointerVisible(bool visible) override {
    NotCounted guard;
    ForwardingBackend::SetPointerVisible(visible);
  }
  void OpenUrl(const char* url) override {
    NotCounted guard;
    ForwardingBackend::OpenUrl(url);
  }
  void WriteConsoleLine(const char* text) override {
    NotCounted guard;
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
      // The address tells which balloon it is from frame to frame; the copy keeps its values,
      // which the level goes on changing.
      record.red.push_back({&game.redBalloons[i], game.redBalloons[i]});
    }
    for (size_t i = 0; i < game.greenBalloons.Count(); ++i) {
      record.green.push_back({&game.greenBalloons[i], game.greenBalloons[i]});
    }
    for (size_t i = 0; i < game.shots.Count(); ++i) {
      record.shots.push_back({&game.shots[i], game.shots[i]});
    }
    record.draws = std::move(draws);
    // A moved-from vector has no guaranteed content, so it is emptied before it collects the next
    // frame's draws.
    draws.clear();
    record.allocations = frameAllocations;
    frames.push_back(std::move(record));
  }
};

LevelSession::LevelSession(const std::string& script, int32_t clockStart, int frameLimit)
    : sim_(script, clockStart) {
  // The snapshots wrap the session's backend and are installed before StartUp, so that start-up
  // already runs through them.
  snapshots_ = std::make_unique<FrameSnapshots>(sim_.Backend(), frameLimit);
  InstallBackend(snapshots_.get());  // a fresh platform over the snapshots
  sim_.StartUp();
  LoadFontStrip(pictures::font_png.location);
}

// Defined here because the unique_ptr needs the complete FrameSnapshots to delete it.
LevelSession::~LevelSession() = default;

// Returns true when the level ended by itself. At the frame limit it records a test failure and
// returns false; the frames taken so far stay readable.
bool LevelSession::Play(int32_t redCount, int32_t greenCount, int32_t baseSpeed,
                        int32_t levelNumber, int32_t targetScore) {
  // Leaves start-up and font loading out of the first frame's allocation count.
  snapshots_->frameStart = allocations;
  try {
    PlayLevel(redCount, greenCount, baseSpeed, levelNumber, targetScore);
    return true;
  } catch (const FrameLimitReached&) {
    ADD_FAILURE() << "the level was still running after " << snapshots_->frameLimit << " frames";
    return false;
  }
}

const std::vector<FrameRecord>& LevelSession::Frames() const { return snapshots_->frames; }

const FrameRecord& LevelSession::Frame(int frame) const {
  // Frames count from 1. Frame 0 turns into the largest size_t, so at() throws for it as for a
  // number past the end.
  return snapshots_->frames.at(static_cast<size_t>(frame - 1));
}

// Hands over the draws made since the last frame boundary and empties the store, so that they
// don't turn up again in the next record.
std::vector<DrawRecord> LevelSession::TakeDraws() {
  std::vector<DrawRecord> taken = std::move(snapshots_->draws);
  snapshots_->draws.clear();
  return taken;
}

// The first record with the click flag set marks the briefing's end; later frames may carry the
// flag too, so the search stops there. 0 means no such frame. CheckLevelFrames needs one, as it
// compares the first level frame with it.
int LevelSession::LastBriefingFrame() const {
  for (const FrameRecord& record : snapshots_->frames) {
    if (record.mouseClicked == 1) return record.frame;
  }
  return 0;
}

SimSession& LevelSession::Sim() { return sim_; }

// ---- The game's rules, worked out apart from its code ---------------------------------------

void AddCentredText(std::vector<DrawRecord>& draws, std::string_view text, int32_t x, int32_t y,
                    int blend, int alpha255, float rotation, float scaleX, float scaleY) {
  // A character takes 20 pixels, so half the text is 10 per character. "level_1" centred on (360,
  // 200) starts at 360 - 70 = 290; its "1" is at 290 + 6 * 20 = 410, y 184, cell 49 - 33 = 16.
  int32_t left = x - 10 * static_cast<int32_t>(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    draws.push_back(DrawRecord{"images/font.png", static_cast<float>(left + 20 * static_cast<int32_t>(i)),
                               static_cast<float>(y - 16), static_cast<unsigned char>(text[i]) - 33,
                               blend, alpha255, rotation, scaleX, scaleY});
  }
}

namespace {

// Null means that the shot was not in that frame: fired later or already removed.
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
  // The division drops the remainder: scores 3990 and 4030 give steps 0 and 1. Either is accepted,
  // since the frame may have rolled before or after its score changed.
  for (int32_t step : {scoreA / 4000, scoreB / 4000}) {
    float low = static_cast<float>(baseSpeed + cube * static_cast<double>(0.8f) + step);
    // With baseSpeed 3, scale 0.5 and step 0 the range is 3.1 to 3.25. The upper end is let in
    // because rounding to float can reach it.
    float high = static_cast<float>(baseSpeed + cube * 2.0 + step);
    if (speed >= low && speed <= high) return true;
  }
  return false;
}

// Checks the order as well as the members, which is what lets stepBalloons pair a balloon with its
// former self by index.
void ExpectSameTList(const std::vector<BalloonRecord>& a, const std::vector<BalloonRecord>& b,
                     int frame) {
  ASSERT_EQ(a.size(), b.size()) << "frame " << frame;
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].id, b[i].id) << "frame " << frame;
}

}  // namespace

// Returns the hits it worked out from positions and shot states, in frame order, so that a test
// can also check that the hits it aimed for took place.
std::vector<HitRecord> CheckLevelFrames(const LevelSession& session, const LevelCheck& check) {
  std::vector<HitRecord> hits;
  const auto& frames = session.Frames();
  const int first = session.LastBriefingFrame() + 1;
  const int last = static_cast<int>(frames.size());
  EXPECT_GE(last, first) << "no level frame";
  for (int f = first; f <= last; ++f) {
    SCOPED_TRACE("level frame " + std::to_string(f));
    const FrameRecord& prev = session.Frame(f - 1);
    const FrameRecord& cur = session.Frame(f);
    // Here prev is the last briefing frame: its score and spin angle carry over into the level,
    // but its balloons and shots are not compared.
    const bool firstFrame = f == first;
    const int32_t clock = cur.clock;

    // End tests, at the start of the frame: Escape is checked by the tests; the target here.
    const bool completed = prev.score > check.targetScore;
    // The target must be exceeded, and the score is tested before the frame changes it. With a
    // target of 1000, a score of 1000 plays on; 1001 reached in frame 12 ends the level in frame
    // 13.
    EXPECT_EQ(cur.currentLevel, prev.currentLevel + (completed ? 1 : 0));
    if (completed) {
      EXPECT_EQ(cur.levelOver, 1);
    }
    EXPECT_EQ(cur.levelOver, f == last ? 1 : 0);

    // Red balloons in ascending order of identity, the same records in every frame.
    for (size_t i = 1; i < cur.red.size(); ++i) EXPECT_LT(cur.red[i - 1].id, cur.red[i].id);
    if (!firstFrame) {
      ExpectSameTList(prev.red, cur.red, f);
      ExpectSameTList(prev.green, cur.green, f);
    }
    if (!firstFrame && cur.red.empty()) {
      EXPECT_TRUE(cur.shots.empty()) << "no red balloon, no shot";
    }

    // Shots: states from the clock (they change only at red-balloon visits), effect scales.
    for (const ShotRecord& shot : cur.shots) {
      const ShotRecord* before = firstFrame ? nullptr : FindShot(prev, shot.id);
      const TShot& s = shot.value;
      float expectedScale = before != nullptr ? before->value.effectScale : 0.7f;
      // Added once per red balloon instead of multiplied, because the comparison is exact and a
      // product could round differently.
      for (size_t i = 0; i < cur.red.size(); ++i) expectedScale += 0.0003f;
      EXPECT_EQ(s.effectScale, expectedScale);
      // Negative while the shot is pending. Fired at 1000 it arms at 1070, is live from 1071 and
      // may last until 1420.
      const int32_t sinceArmed = ClockSince(clock, s.armTime);
      EXPECT_LE(sinceArmed, 350) << "a spent shot is removed in the frame it is spent";
      if (before == nullptr) {
        // Fired in this frame, at the pointer.
        EXPECT_EQ(s.state, 2);
        EXPECT_EQ(s.armTime, WrapAdd(clock, 70));
        EXPECT_EQ(s.animUntil, WrapAdd(clock, 200));
        EXPECT_EQ(s.x, check.pointer(f).first);
        EXPECT_EQ(s.y, check.pointer(f).second);
        EXPECT_EQ(s.points, 0);
        EXPECT_EQ(s.blastCell, 0);
      } else {
        EXPECT_EQ(s.state, sinceArmed > 0 ? 1 : before->value.state);
        EXPECT_EQ(s.x, before->value.x);
        EXPECT_EQ(s.y, before->value.y);
        EXPECT_EQ(s.armTime, before->value.armTime);
      }
    }
    if (!firstFrame) {
      for (const ShotRecord& shot : prev.shots) {
        if (FindShot(cur, shot.id) == nullptr) {
          EXPECT_GT(ClockSince(clock, shot.value.armTime), 350) << "removed before it was spent";
        }
      }
    }

    // Hits, in pass order: red balloons, then green ones, each against every live shot.
    std::vector<HitRecord> frameHits;
    // Current positions serve for the test because a hit changes a balloon's speed, not its place.
    // Red hits are listed shot by shot, green ones balloon by balloon.
    for (const ShotRecord& shot : cur.shots) {
      if (shot.value.state != 1) continue;
      for (const BalloonRecord& b : cur.red) {
        if (InRedBox(b.value, shot.value.x, shot.value.y)) frameHits.push_back({f, shot.id, true, b.id});
      }
    }
    for (const BalloonRecord& b : cur.green) {
      for (const ShotRecord& shot : cur.shots) {
        if (shot.value.state == 1 && InGreenBox(b.value, shot.value.x, shot.value.y)) {
          frameHits.push_back({f, shot.id, false, b.id});
        }
      }
    }
    auto hitsOn = [&](const void* id) {
      return std::count_if(frameHits.begin(), frameHits.end(),
                           [&](const HitRecord& h) { return h.balloon == id || h.shot == id; });
    };

    // Balloon steps, escapes and knock-backs.
    int escapes = 0;
    std::vector<bool> drawnRed, drawnGreen;
    auto stepBalloons = [&](const std::vector<BalloonRecord>& before,
                            const std::vector<BalloonRecord>& after, bool green,
                            std::vector<bool>& drawn) {
      for (size_t i = 0; i < after.size(); ++i) {
        const TBalloon& c = after[i].value;
        if (firstFrame) {
          drawn.push_back(true);  // spawned below the display, so not gone through the top
          continue;
        }
        const TBalloon& p = before[i].value;
        // A positive speed moves up. A knock-back is a negative speed and shows from the next
        // frame on: a red balloon at 500 with speed -200 goes to 700, then to 900.
        const float stepped = p.y - p.speed;
        const bool escaped = stepped <= -200.0f;
        // A balloon that escapes is put back at y 600 but left out of this frame's draws.
        drawn.push_back(!escaped);
        EXPECT_EQ(c.scale, p.scale);
        const auto hitCount = hitsOn(after[i].id);
        if (escaped) {
          // Red balloons escape without a cost; a green one takes 30 from the score.
          if (green) ++escapes;
          EXPECT_EQ(c.y, 600.0f);
          EXPECT_TRUE(c.x >= 10.0f && c.x <= 700.0f && c.x == std::floor(c.x)) << c.x;
        } else {
          EXPECT_EQ(c.y, stepped);
          EXPECT_EQ(c.x, p.x);
        }
        // Tested before the roll, since a hit comes after the step and replaces a speed rolled in
        // the same frame.
        if (hitCount > 0) {
          if (green) {
            EXPECT_TRUE(c.speed >= -1050.0f && c.speed <= -900.0f) << c.speed;
          } else {
            EXPECT_TRUE(c.speed >= -280.0f && c.speed <= -190.0f) << c.speed;
          }
        } else if (escaped || stepped > 700.0f) {
          EXPECT_TRUE(RollableSpeed(c.speed, c.scale, check.baseSpeed, prev.score, cur.score))
              << c.speed;
        } else {
          EXPECT_EQ(c.speed, p.speed);
        }
      }
    };
    stepBalloons(prev.red, cur.red, false, drawnRed);
    stepBalloons(prev.green, cur.green, true, drawnGreen);

    // Points and score: one hit on a shot adds trunc(r) to its total and the total to the score.
    int32_t expectedScore = prev.score - 30 * escapes;
    bool scoreKnown = true;
    for (const ShotRecord& shot : cur.shots) {
      const ShotRecord* before = firstFrame ? nullptr : FindShot(prev, shot.id);
      const int32_t was = before != nullptr ? before->value.points : 0;
      std::vector<const HitRecord*> onShot;
      for (const HitRecord& h : frameHits) {
        if (h.shot == shot.id) onShot.push_back(&h);
      }
      if (onShot.empty()) {
        EXPECT_EQ(shot.value.points, was);
      } else if (onShot.size() == 1) {
        const bool red = onShot[0]->red;
        const int32_t low = AddHitPoints(was, red ? -50.0 : 30.0);
        // The ends of the random range are open: a first green hit gives 30 to 79 points, and 80.0
        // as the bound would let 80 pass.
        const int32_t high = AddHitPoints(was, red ? -30.000001 : 79.999999);
        EXPECT_TRUE(shot.value.points >= low && shot.value.points <= high) << shot.value.points;
        // The whole running total is added, not the gain. A shot with 40 points that gains 30 more
        // has 70 and adds 70 to the score. The recorded total is used because the roll is random.
        expectedScore += shot.value.points;
      } else {
        scoreKnown = false;  // a running total through several hits: the tests avoid it
      }
    }
    if (scoreKnown) {
      EXPECT_EQ(cur.score, expectedScore);
    }
    hits.insert(hits.end(), frameHits.begin(), frameHits.end());

    EXPECT_EQ(cur.spinAngle, prev.spinAngle + 3.0f);

    // Every draw of the frame, in order, with its draw state.
    std::vector<DrawRecord> want;
    // The list follows the drawing order, later entries lying over earlier ones: sky, red
    // balloons, green ones, shots, pointer, texts.
    want.push_back({"images/clouds2.jpg", 0.0f, 0.0f, 0, 3, 255, 0.0f, 1.0f, 1.0f});
    for (size_t i = 0; i < cur.red.size(); ++i) {
      const TBalloon& b = cur.red[i].value;
      if (drawnRed[i]) want.push_back({"images/baloon1.png", b.x, b.y, 0, 3, 255, 0.0f, b.scale, b.scale});
    }
    for (size_t i = 0; i < cur.green.size(); ++i) {
      const TBalloon& b = cur.green[i].value;
      if (drawnGreen[i]) {
        want.push_back({"images/baloon2anim.png", b.x, b.y, 0, 3, 255, 0.0f, b.scale, b.scale});
      }
    }
    if (!cur.shots.empty()) {
      EXPECT_FALSE(cur.green.empty()) << "the checks assume green balloons";
    }
    for (const ShotRecord& shot : cur.shots) {
      const TShot& s = shot.value;
      const ShotRecord* before = firstFrame ? nullptr : FindShot(prev, shot.id);
      // A shot fired in this frame has no earlier record to advance from, so it leaves here too
      // and the code below can rely on before.
      if (s.state != 1 || before == nullptr) {
        if (before != nullptr) {
          EXPECT_EQ(s.blastCell, before->value.blastCell);
          EXPECT_EQ(s.animUntil, before->value.animUntil);
        }
        continue;  // pending: neither drawn nor removed
      }
      // The cell moves on while the old deadline is still ahead, and each move sets a new one 500
      // ms away. Fired at 1000 with its deadline at 1200, a shot first drawn at 1080 shows cell 1
      // and gets 1580.
      const bool advanced = ClockSince(clock, before->value.animUntil) < 0;
      const int32_t drawnCell = before->value.blastCell + (advanced ? 1 : 0);
      // The cap applies to the stored cell, after drawing: from a stored 24 the draw shows 25 and
      // 24 is kept.
      EXPECT_EQ(s.blastCell, std::min(drawnCell, 24));
      EXPECT_EQ(s.animUntil, advanced ? WrapAdd(clock, 500) : before->value.animUntil);
      const float x = static_cast<float>(s.x), y = static_cast<float>(s.y);
      // A total of zero, from no hit or from hits that cancel out, draws neither the explosion nor
      // the number. The explosion uses the angle already advanced in this frame.
      if (s.points != 0) {
        want.push_back({"images/explode.png", x, y, 0, 3, 255, cur.spinAngle, s.effectScale,
                        s.effectScale, 75.0f, 75.0f});
      }
      want.push_back({"images/greenanim.png", x, y, drawnCell, 3, 255, 0.0f, 1.0f, 1.0f, 64.0f, 64.0f});
      if (s.points != 0) {
        AddCentredText(want, std::to_string(s.points), s.x - 5, s.y, 3, 255, 0.0f, 1.0f, 1.0f);
      }
    }
    auto [px, py] = check.pointer(f);
    want.push_back({"images/prisel.png", static_cast<float>(px), static_cast<float>(py), 0, 3, 255,
                    0.0f, 1.0f, 1.0f, 50.0f, 50.0f});
    AddCentredText(want, std::to_string(cur.score), 720, 25, 3, 255, 0.0f, 1.0f, 1.0f);
    AddCentredText(want, "score", 590, 25, 3, 255, 0.0f, 1.0f, 1.0f);
    // Compares the complete lists, so a missing, extra or misplaced draw fails as well as a wrong
    // value.
    EXPECT_EQ(cur.draws, want);
  }
  return hits;
}
