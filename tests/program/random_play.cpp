// random_play: long random play of the whole game on the simulated platform, with the game's
// invariants checked after every frame. A seeded generator moves the pointer, clicks, holds and
// releases Enter and Escape, and takes the focus away and back; it leans towards what moves the
// game on (the Play button in menus, green balloons in levels), so that a long run goes through
// every screen, every level and the start-over many times. When a game ends (Escape or the close
// box in a menu, or "You are the best") a new one starts at the title menu.
//
// After each frame: the menu and level flags are 0 or 1, currentLevel is 1 to 7 and menuChoice 0
// to 7; the balloon lists hold the level's counts during play and nothing elsewhere; every shot
// is pending or live and within its 420 ms window, so there are never more of them than frames in
// that window; the score moves only in level frames, by the points of the frame's hits and 30 for
// each green balloon that left through the top; and the heap in use does not grow.
//
// Usage: random_play FRAMES [SEED]. Prints the run's figures; exit status 1 at the first broken
// invariant, with the frame and what was wrong.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator keeps its own count (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "game.h"
#include "hit_boxes.h"
#include "level_table.h"
#include "menu_hot_spots.h"
#include "screens.h"
#include "sim/sim_backend.h"

namespace {

size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// A shot is live until 70 + 350 ms after its click, and one fires a frame at most.
constexpr int32_t kArmDelay = 70;
constexpr int32_t kLiveWindow = 350;
constexpr size_t kMostShots = (kArmDelay + kLiveWindow) * 85 / 1000 + 2;
constexpr int32_t kEscapePenalty = 30;
// The speeds a hit gives a balloon: it falls.
constexpr float kRedKnockLow = -280.0f, kRedKnockHigh = -190.0f;
constexpr float kGreenKnockLow = -1050.0f, kGreenKnockHigh = -900.0f;

constexpr size_t kHeapSlack = 64 * 1024;  // far above what the lists' reserved room can grow by

struct RunComplete {};
struct InvariantBroken {
  std::string what;
};

template <typename T>
struct Snapshot {
  const T* id;
  T value;
};

class RandomPlayBackend : public SimBackend {
 public:
  RandomPlayBackend(int64_t frames, uint64_t seed)
      : SimBackend(SimOptions{}), frameLimit_(frames), random_(seed) {
    redBefore_.reserve(64);
    greenBefore_.reserve(64);
    shotsBefore_.reserve(64);
    heapSamples_.reserve(static_cast<size_t>(frames / kHeapSampleFrames + 1));
  }

  // A new game starts at the title menu: its score may start from 0.
  void NewGame() {
    ++games_;
    newGame_ = true;
  }

  void Draw(const SpriteDraw& draw) override { screens_.Drew(draw.imageName); }

  void OpenUrl(const char*) override { ++urlsOpened_; }
  void WriteConsoleLine(const char* text) override {
    if (std::strcmp(text, "You are the best") == 0) ++wins_;
  }

  bool NextInputEvent(InputEvent& event) override {
    if (input_.empty()) return false;
    event = input_.front();
    input_.pop_front();
    return true;
  }

  void FrameBoundary(int frame, int32_t clock) override {
    if (frame > 0) {
      screen_ = screens_.EndFrame();
      Check(frame, clock);
      Remember();
      if (frame % kHeapSampleFrames == 0) heapSamples_.push_back(HeapInUse());
      GenerateInput(frame);
      previousScreen_ = screen_;
      if (frame >= frameLimit_) throw RunComplete{};
    }
    SimBackend::FrameBoundary(frame, clock);
  }

  // The heap check and the run's figures.
  bool Report(int64_t frames) const {
    std::printf("frames %lld, virtual time %.0f s\n", static_cast<long long>(frames),
                Now() / 1000.0);
    std::printf("frames by screen: splash %lld, menu %lld, briefing %lld, level %lld\n",
                static_cast<long long>(FramesOf(Screen::Splash)),
                static_cast<long long>(FramesOf(Screen::Title) + FramesOf(Screen::Pause) +
                                       FramesOf(Screen::Complete)),
                static_cast<long long>(FramesOf(Screen::Briefing)),
                static_cast<long long>(FramesOf(Screen::Level)));
    std::printf("games %lld, \"You are the best\" %lld, levels started (1-5):",
                static_cast<long long>(games_), static_cast<long long>(wins_));
    for (long long started : levelsStarted_) std::printf(" %lld", started);
    std::printf(", levels won %lld, start-overs %lld\n", static_cast<long long>(levelsWon_),
                static_cast<long long>(startOvers_));
    std::printf(
        "input: %lld clicks, %lld Enter, %lld Escape, %lld focus losses; %lld links opened\n",
        static_cast<long long>(clicks_), static_cast<long long>(enters_),
        static_cast<long long>(escapes_), static_cast<long long>(focusLosses_),
        static_cast<long long>(urlsOpened_));
    std::printf(
        "shots fired %lld, hits %lld (frames with a shot that hit twice %lld), green escapes "
        "%lld\n",
        static_cast<long long>(shotsFired_), static_cast<long long>(hits_),
        static_cast<long long>(tangledFrames_), static_cast<long long>(escapesSeen_));
    std::printf("most shots at once %zu (bound %zu); score from %d to %d\n", mostShots_, kMostShots,
                lowestScore_, highestScore_);
    // The heap after the first quarter of the run against its second half.
    if (heapSamples_.size() < 8 || heapSamples_.front() == 0) {
      std::printf("heap: too few samples or no figures from the allocator; not checked\n");
      return true;
    }
    size_t quarter = heapSamples_.size() / 4;
    size_t early = *std::max_element(heapSamples_.begin(), heapSamples_.begin() + quarter);
    size_t late =
        *std::max_element(heapSamples_.begin() + heapSamples_.size() / 2, heapSamples_.end());
    std::printf("heap in use: %zu bytes at most in the first quarter, %zu in the second half\n",
                early, late);
    if (late > early + kHeapSlack) {
      std::printf("BROKEN: the heap grew by %zu bytes\n", late - early);
      return false;
    }
    return true;
  }

 private:
  static constexpr int kHeapSampleFrames = 1000;

  [[noreturn]] void Fail(int frame, const std::string& what) {
    throw InvariantBroken{"frame " + std::to_string(frame) + " (" + ScreenName(screen_) +
                          ", level " + std::to_string(game.currentLevel) + ", score " +
                          std::to_string(game.score) + "): " + what};
  }

  int64_t FramesOf(Screen screen) const { return screenFrames_[static_cast<int>(screen)]; }

  static bool IsFlag(int32_t value) { return value == 0 || value == 1; }

  void Check(int frame, int32_t clock) {
    ++screenFrames_[static_cast<int>(screen_)];
    if (!IsFlag(game.menuDone) || !IsFlag(game.menuEscape) || !IsFlag(game.mouseClicked) ||
        !IsFlag(game.levelOver)) {
      Fail(frame, "a flag is neither 0 nor 1");
    }
    if (game.currentLevel < kFirstLevel || game.currentLevel > kMenuGameWon) {
      Fail(frame, "currentLevel out of 1 to 7");
    }
    if (game.menuChoice < kMenuQuit || game.menuChoice > kMenuGameWon) {
      Fail(frame, "menuChoice out of 0 to 7");
    }
    highestScore_ = std::max(highestScore_, game.score);
    lowestScore_ = std::min(lowestScore_, game.score);

    if (screen_ != Screen::Level) {
      if (game.redBalloons.Count() != 0 || game.greenBalloons.Count() != 0 ||
          game.shots.Count() != 0) {
        Fail(frame, "balloons or shots outside a level");
      }
      // The score is reset only on the way from a menu to a start-over's briefing, or for a new
      // game; otherwise it stays as the last level left it.
      bool reset = game.score == 0 && ((screen_ == Screen::Briefing && IsMenu(previousScreen_) &&
                                        game.currentLevel >= kMenuStartOver) ||
                                       newGame_);
      if (game.score != scoreBefore_ && !reset) Fail(frame, "the score changed outside a level");
      if (screen_ == Screen::Briefing && IsMenu(previousScreen_)) {
        ++levelsStarted_[std::clamp(game.menuChoice, kFirstLevel, kLastLevel) - 1];
        if (game.currentLevel >= kMenuStartOver) ++startOvers_;
        levelAtStart_ = game.currentLevel;
      }
      if (IsMenu(screen_) && previousScreen_ == Screen::Level &&
          game.currentLevel > levelAtStart_) {
        ++levelsWon_;
      }
      newGame_ = false;
      return;
    }

    if (game.menuChoice < kFirstLevel || game.menuChoice > kLastLevel) {
      Fail(frame, "a level played for menuChoice " + std::to_string(game.menuChoice));
    }
    // The title menu plays the row of the level chosen.
    const LevelRow& row = LevelRowOf(game.menuChoice);
    if (game.redBalloons.Count() != static_cast<size_t>(row.redCount) ||
        game.greenBalloons.Count() != static_cast<size_t>(row.greenCount)) {
      Fail(frame, "the level has " + std::to_string(game.redBalloons.Count()) + " red and " +
                      std::to_string(game.greenBalloons.Count()) + " green balloons");
    }
    if (game.shots.Count() > kMostShots) Fail(frame, std::to_string(game.shots.Count()) + " shots");
    mostShots_ = std::max(mostShots_, game.shots.Count());

    for (size_t i = 0; i < game.shots.Count(); ++i) {
      const TShot& shot = game.shots[i];
      int32_t sinceArmed = ClockSince(clock, shot.armTime);
      if (shot.state != TShot::kLive && shot.state != TShot::kPending) {
        Fail(frame, "a shot left in the list in state " + std::to_string(shot.state));
      }
      if (sinceArmed < -kArmDelay || sinceArmed > kLiveWindow) {
        Fail(frame, "a shot " + std::to_string(sinceArmed) + " ms past its arming time");
      }
      if ((shot.state == TShot::kLive) != (sinceArmed > 0)) {
        Fail(frame, "a shot's state does not follow the clock");
      }
      if (Find(shotsBefore_, &shot) == nullptr) ++shotsFired_;
    }

    // The first frame of a level has no balloons of the frame before; nothing can score in it.
    bool firstFrame = previousScreen_ != Screen::Level;
    int escapes = 0;
    // Balloons stand where the frame's hit tests saw them, so the hits can be found again: each
    // balloon a live shot hit holds a knocked-down speed from its last hit, and each other one is
    // as its step left it.
    std::vector<int>& hitsOfShot = hitsOfShot_;
    hitsOfShot.assign(game.shots.Count(), 0);
    auto step = [&](const TList<TBalloon>& balloons, const std::vector<Snapshot<TBalloon>>& before,
                    bool green) {
      for (size_t i = 0; i < balloons.Count(); ++i) {
        const TBalloon& balloon = balloons[i];
        const Snapshot<TBalloon>* old = firstFrame ? nullptr : Find(before, &balloon);
        if (old == nullptr && !firstFrame) Fail(frame, "a balloon appeared during the level");
        if (old != nullptr && green && !(old->value.y - old->value.speed > -200.0f)) ++escapes;
        int hits = 0;
        for (size_t s = 0; s < game.shots.Count(); ++s) {
          const TShot& shot = game.shots[s];
          bool inBox =
              green ? InGreenBox(balloon, shot.x, shot.y) : InRedBox(balloon, shot.x, shot.y);
          if (shot.state == TShot::kLive && inBox) {
            ++hitsOfShot[s];
            ++hits;
          }
        }
        float low = green ? kGreenKnockLow : kRedKnockLow;
        float high = green ? kGreenKnockHigh : kRedKnockHigh;
        bool knocked = balloon.speed >= low && balloon.speed <= high &&
                       (old == nullptr || balloon.speed != old->value.speed);
        if (hits > 0 && !knocked)
          Fail(frame, "a balloon in a live shot's hit box was not knocked down");
        // (Below the refresh line, or back at the bottom, a new speed is rolled; only a score
        // below -760000 could make that a falling one.)
        if (hits == 0 && knocked && old != nullptr && balloon.y <= 700.0f && balloon.y != 600.0f) {
          Fail(frame, "a balloon was knocked down with no live shot at it");
        }
        hits_ += hits;
      }
    };
    step(game.redBalloons, redBefore_, false);
    step(game.greenBalloons, greenBefore_, true);
    escapesSeen_ += escapes;

    // Each hit adds the shot's new running total; a shot that hit more than once in the frame
    // passed through totals that are not seen, so only its count of hits is checked then.
    int64_t hitPoints = int64_t{game.score} - scoreBefore_ + int64_t{kEscapePenalty} * escapes;
    int64_t expected = 0;
    bool tangled = false;
    for (size_t s = 0; s < game.shots.Count(); ++s) {
      const TShot& shot = game.shots[s];
      const Snapshot<TShot>* before = Find(shotsBefore_, &shot);
      int32_t gained = shot.points - (before != nullptr ? before->value.points : 0);
      if (hitsOfShot[s] == 0 && gained != 0) Fail(frame, "a shot's points changed without a hit");
      if (hitsOfShot[s] == 1) {
        if (!((gained >= -50 && gained <= -30) || (gained >= 30 && gained <= 80))) {
          Fail(frame, "one hit changed a shot's points by " + std::to_string(gained));
        }
        expected += shot.points;
      }
      tangled = tangled || hitsOfShot[s] > 1;
    }
    if (tangled) {
      ++tangledFrames_;
    } else if (hitPoints != expected) {
      Fail(frame, "hits worth " + std::to_string(expected) + " moved the score by " +
                      std::to_string(hitPoints));
    }
  }

  template <typename T>
  static const Snapshot<T>* Find(const std::vector<Snapshot<T>>& snapshots, const T* id) {
    for (const Snapshot<T>& snapshot : snapshots) {
      if (snapshot.id == id) return &snapshot;
    }
    return nullptr;
  }

  template <typename T>
  static void Take(const TList<T>& list, std::vector<Snapshot<T>>& into) {
    into.clear();
    for (size_t i = 0; i < list.Count(); ++i) into.push_back({&list[i], list[i]});
  }

  void Remember() {
    Take(game.redBalloons, redBefore_);
    Take(game.greenBalloons, greenBefore_);
    Take(game.shots, shotsBefore_);
    scoreBefore_ = game.score;
  }

  bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p; }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  void Send(InputEvent::Kind kind, int code = 0, int x = 0, int y = 0) {
    input_.push_back({kind, code, x, y});
  }
  void MoveInto(int left, int right, int top, int bottom) {
    Send(InputEvent::Kind::Motion, 0, Between(left, right), Between(top, bottom));
  }
  void MoveInto(const HotSpot& spot) { MoveInto(spot.left, spot.right, spot.top, spot.bottom); }
  void Click() {
    ++clicks_;
    Send(InputEvent::Kind::ButtonDown, MOUSE_LEFT);
    if (Chance(0.8)) Send(InputEvent::Kind::ButtonUp, MOUSE_LEFT);  // else it stays held a while
  }
  void PressKey(int key, int64_t& releaseAt, int frame) {
    Send(InputEvent::Kind::KeyDown, key);
    releaseAt = frame + Between(0, 12);
  }

  // The input delivered after this frame, as the next frames will read it.
  void GenerateInput(int frame) {
    if (enterReleaseAt_ >= 0 && frame >= enterReleaseAt_) {
      Send(InputEvent::Kind::KeyUp, KEY_ENTER);
      enterReleaseAt_ = -1;
    }
    if (escapeReleaseAt_ >= 0 && frame >= escapeReleaseAt_) {
      Send(InputEvent::Kind::KeyUp, KEY_ESCAPE);
      escapeReleaseAt_ = -1;
    }
    if (Chance(0.05)) Send(InputEvent::Kind::ButtonUp, MOUSE_LEFT);
    if (focusBackAt_ >= 0) {
      if (frame < focusBackAt_) return;  // nothing reaches a window without the focus
      Send(InputEvent::Kind::FocusGained);
      focusBackAt_ = -1;
    }
    if (Chance(0.002)) {
      ++focusLosses_;
      Send(InputEvent::Kind::FocusLost);
      focusBackAt_ = frame + Between(1, 200);
      return;
    }
    if (Chance(0.3)) MoveInto(-20, 820, -20, 620);  // now and then off the display's edges
    bool enterFree = enterReleaseAt_ < 0, escapeFree = escapeReleaseAt_ < 0;
    switch (screen_) {
      case Screen::Splash:
        if (Chance(0.01)) Click();
        break;
      case Screen::Title:
      case Screen::Pause:
      case Screen::Complete:
        // Mostly the Play button or a held Enter; now and then a link, the close box or Escape.
        if (Chance(0.03)) {
          MoveInto(kPlayButton);
          Click();
        }
        if (enterFree && Chance(screen_ == Screen::Pause ? 0.02 : 0.005)) {
          ++enters_;
          PressKey(KEY_ENTER, enterReleaseAt_, frame);
        }
        if (Chance(0.004)) {
          if (Chance(0.5)) {
            MoveInto(kHomePageLink);
          } else {
            MoveInto(kBuyLink);
          }
          Click();
        }
        if (Chance(0.0005)) {
          MoveInto(kCloseBox);
          Click();
        }
        if (escapeFree && Chance(0.0005)) {
          ++escapes_;
          PressKey(KEY_ESCAPE, escapeReleaseAt_, frame);
        }
        break;
      case Screen::Briefing:
        if (Chance(0.05)) Click();
        if (enterFree && Chance(0.02)) {
          ++enters_;
          PressKey(KEY_ENTER, enterReleaseAt_, frame);
        }
        break;
      case Screen::Level:
        if (Chance(0.12)) {
          if (game.greenBalloons.Count() > 0 && Chance(0.9)) AimAtGreen();
          Click();
        }
        if (escapeFree && Chance(0.0003)) {
          ++escapes_;
          PressKey(KEY_ESCAPE, escapeReleaseAt_, frame);
        }
        if (enterFree && Chance(0.002)) {
          ++enters_;
          PressKey(KEY_ENTER, enterReleaseAt_, frame);
        }
        break;
      case Screen::None:
        break;
    }
  }

  // At the middle of a green balloon's hit box as it will be eight frames on, when a shot fired
  // now has just gone live, give or take a little: a random one of those rising on screen.
  void AimAtGreen() {
    size_t count = game.greenBalloons.Count(),
           first = static_cast<size_t>(Between(0, static_cast<int>(count) - 1));
    for (size_t n = 0; n < count; ++n) {
      const TBalloon& green = game.greenBalloons[(first + n) % count];
      HitBox box = GreenHitBox(green, 8);
      if (green.speed <= 0.0f || green.y > 690.0f || box.top < -130.0) continue;
      int x = static_cast<int>(box.MiddleX()) + Between(-8, 8);
      int top = static_cast<int>(box.top), bottom = static_cast<int>(box.bottom);
      Send(InputEvent::Kind::Motion, 0, std::clamp(x, 0, 799),
           std::clamp(Between(top, bottom), 0, 599));
      return;
    }
  }

  int64_t frameLimit_;
  std::mt19937_64 random_;
  std::deque<InputEvent> input_;
  ScreenWatch screens_;
  Screen screen_ = Screen::None, previousScreen_ = Screen::None;
  bool newGame_ = true;
  int64_t enterReleaseAt_ = -1, escapeReleaseAt_ = -1, focusBackAt_ = -1;

  std::vector<Snapshot<TBalloon>> redBefore_, greenBefore_;
  std::vector<Snapshot<TShot>> shotsBefore_;
  int32_t scoreBefore_ = 0, levelAtStart_ = 1;
  std::vector<size_t> heapSamples_;

  int64_t screenFrames_[static_cast<int>(Screen::Level) + 1] = {};
  int64_t games_ = 1, wins_ = 0, levelsStarted_[5] = {}, levelsWon_ = 0, startOvers_ = 0;
  int64_t clicks_ = 0, enters_ = 0, escapes_ = 0, focusLosses_ = 0, urlsOpened_ = 0;
  int64_t shotsFired_ = 0, hits_ = 0, tangledFrames_ = 0, escapesSeen_ = 0;
  size_t mostShots_ = 0;
  std::vector<int> hitsOfShot_;
  int32_t lowestScore_ = 0, highestScore_ = 0;
};

bool ParseCount(const char* text, uint64_t& value) {
  const char* end = text + std::strlen(text);
  auto result = std::from_chars(text, end, value);
  return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t frames = 0, seed = 1;
  if (argc < 2 || argc > 3 || !ParseCount(argv[1], frames) || frames == 0 ||
      (argc == 3 && !ParseCount(argv[2], seed))) {
    std::fprintf(stderr, "usage: random_play FRAMES [SEED]\n");
    return 2;
  }
  RandomPlayBackend backend(static_cast<int64_t>(frames), seed);
  InstallBackend(&backend);
  try {
    StartGame();
    for (;;) {
      // A new game from the title menu, with the pictures still loaded.
      game.score = 0;
      game.currentLevel = kFirstLevel;
      game.menuChoice = kMenuQuit;
      game.menuDone = game.menuEscape = game.mouseClicked = game.levelOver = 0;
      backend.NewGame();
      PlayGame();
    }
  } catch (const RunComplete&) {
  } catch (const InvariantBroken& broken) {
    std::printf("BROKEN at %s\n", broken.what.c_str());
    return 1;
  }
  std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
  return backend.Report(static_cast<int64_t>(frames)) ? 0 : 1;
}
