// play_bot: plays a whole game of Cloudpop in-process on the simulated platform and writes the
// input script it played as, for cloudpop-sim to replay. The game is deterministic (fixed random
// sequence, virtual clock) but for one thing: red balloons are visited in the order of their
// addresses, and that order decides which balloon draws which random number. So the bot touches
// the heap not at all while the game runs (fixed arrays, a preallocated output buffer): the
// game's records then come out of the heap as they do in cloudpop-sim, and the replay goes as the
// bot's game went.
//
// The bot reads the balloons from the game state and shoots green balloons where their hit boxes
// will be once a shot is live, away from red ones. Its route through the game:
//   - every menu: a click on Play, except the pause screen, where it holds Enter for a frame;
//   - level 2, the first time: Escape after 40 frames (pause), then the level again;
//   - level 1 replayed after level 5, the first time: Escape after 40 frames, then again, won;
//   - Play after that: the game ends.
// Usage: play_bot SCRIPT. Exit status 0 when the game ended with "You are the best", 1 otherwise.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "core/forwarding_backend.h"
#include "game.h"
#include "hit_boxes.h"
#include "screens.h"
#include "sim/sim_backend.h"

namespace {

// A shot is live from 70 ms after the click (the 6th or 7th frame after the one that fires it)
// for 350 ms (about 30 frames).
constexpr int kFirstLiveFrame = 8;
constexpr int kLastLiveFrame = 36;
constexpr int kFrameLimit = 100000;

struct Point {
  int x, y;
};

// Over a simulated backend without a trace: the bot reads what each frame drew, answers with
// input of its own and writes that input to the script.
class BotBackend : public ForwardingBackend {
 public:
  explicit BotBackend(std::FILE* script) : ForwardingBackend(sim_), script_(script) {}

  bool Won() const { return won_; }

  void Draw(const SpriteDraw& draw) override { screens_.Drew(draw.imageName); }
  void WriteConsoleLine(const char* text) override {
    won_ = std::strcmp(text, "You are the best") == 0;
  }

  bool NextInputEvent(InputEvent& event) override {
    if (pendingFirst_ == pendingEnd_) return false;
    event = pending_[pendingFirst_++ % pending_.size()];
    return true;
  }

  void FrameBoundary(int frame, int32_t clockWhileDrawn) override {
    ForwardingBackend::FrameBoundary(frame, clockWhileDrawn);
    if (frame > kFrameLimit) throw ProgramQuit{};
    frame_ = frame;
    shown_ = screens_.EndFrame();
    if (IsMenu(shown_)) {
      Menu();
    } else if (shown_ == Screen::Level) {
      LevelFrame();
    } else if (shown_ == Screen::Briefing) {
      Briefing();
    }
    previous_ = shown_;
  }

 private:
  void Send(const InputEvent& event) { pending_[pendingEnd_++ % pending_.size()] = event; }
  void Move(Point at) {
    std::fprintf(script_, "@%d move %d %d\n", frame_, at.x, at.y);
    Send(InputEvent{InputEvent::Kind::Motion, 0, at.x, at.y});
  }
  void Click() {
    std::fprintf(script_, "@%d click 1\n", frame_);
    Send(InputEvent{InputEvent::Kind::ButtonDown, MOUSE_LEFT});
    Send(InputEvent{InputEvent::Kind::ButtonUp, MOUSE_LEFT});
  }
  void Key(bool down, int key) {
    std::fprintf(script_, "@%d key-%s %d\n", frame_, down ? "down" : "up", key);
    Send(InputEvent{down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, key});
  }
  void Release(bool& held, int key) {
    if (held) Key(false, key);
    held = false;
  }

  void Menu() {
    levelFrames_ = 0;
    Release(enterHeld_, KEY_ENTER);
    if (previous_ == shown_) return;  // once per visit
    if (shown_ == Screen::Pause) {
      Key(true, KEY_ENTER);
      enterHeld_ = true;
    } else {
      Move({650, 475});
      Click();
    }
  }

  void Briefing() {
    Release(enterHeld_, KEY_ENTER);
    if (previous_ != shown_) Click();
  }

  void LevelFrame() {
    ++levelFrames_;
    if (escapeHeld_) {
      Release(escapeHeld_, KEY_ESCAPE);
      return;
    }
    // The pause on level 2 and the start-over's first attempt at level 1 are left with Escape.
    bool& leftAlready = game.currentLevel == 2 ? pausedLevel2_ : leftReplay_;
    if ((game.currentLevel == 2 || game.currentLevel == kMenuStartOver) && !leftAlready &&
        levelFrames_ == 40) {
      leftAlready = true;
      Key(true, KEY_ESCAPE);
      escapeHeld_ = true;
      return;
    }
    Point aim;
    int target = ChooseTarget(aim);
    if (target < 0) return;
    targetedUntil_[target] = frame_ + kLastLiveFrame;
    Move(aim);
    Click();
  }

  // The green balloon closest to escaping whose hit box will hold a point on screen while a shot
  // fired now is live, and that point; -1 when there is none.
  int ChooseTarget(Point& aim) {
    int best = -1;
    for (size_t i = 0; i < game.greenBalloons.Count() && i < targetedUntil_.size(); ++i) {
      const TBalloon& green = game.greenBalloons[i];
      if (targetedUntil_[i] > frame_) continue;
      // Above the speed-refresh line and rising, so the speed is the one it keeps.
      if (green.speed <= 0.0f || green.y > 690.0f) continue;
      HitBox live = GreenHitBox(green, kFirstLiveFrame);
      Point point{static_cast<int>(live.MiddleX()), 0};
      double top = live.top, bottom = GreenHitBox(green, kFirstLiveFrame + 4).bottom;
      if (top < -170.0) continue;  // leaves through the top before the shot is live
      point.y = static_cast<int>(std::clamp((top + bottom) / 2.0, 2.0, 597.0));
      if (point.y <= top + 2.0 || point.y >= bottom - 2.0) continue;
      if (point.x < 1 || point.x > 798 || NearRed(point)) continue;
      if (best < 0 || green.y < game.greenBalloons[best].y) {
        best = static_cast<int>(i);
        aim = point;
      }
    }
    return best;
  }

  // Whether a red balloon's hit box may hold the point while a shot fired now is live.
  bool NearRed(Point point) const {
    for (size_t i = 0; i < game.redBalloons.Count(); ++i) {
      const TBalloon& red = game.redBalloons[i];
      HitBox now = RedHitBox(red);
      if (point.x < now.left - 5.0 || point.x > now.right + 5.0) continue;
      for (int k = kFirstLiveFrame - 2; k <= kLastLiveFrame + 2; ++k) {
        HitBox then = RedHitBox(red, k);
        if (point.y > then.top - 5.0 && point.y < then.bottom + 5.0) return true;
      }
    }
    return false;
  }

  SimBackend sim_{SimOptions{}};
  std::FILE* script_;
  std::array<InputEvent, 16> pending_{};  // a ring: events sent and not yet read
  size_t pendingFirst_ = 0, pendingEnd_ = 0;
  ScreenWatch screens_;
  Screen shown_ = Screen::None, previous_ = Screen::None;  // this frame's screen and the last one's
  std::array<int, 32> targetedUntil_{};  // green balloon -> last frame a shot may hit it
  int frame_ = 0;
  int levelFrames_ = 0;
  bool enterHeld_ = false, escapeHeld_ = false;
  bool pausedLevel2_ = false, leftReplay_ = false;
  bool won_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: play_bot SCRIPT\n", stderr);
    return 2;
  }
  std::FILE* script = std::fopen(argv[1], "w");
  if (script == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  static char buffer[1 << 20];  // the whole script, written at the end
  std::setvbuf(script, buffer, _IOFBF, sizeof buffer);
  std::fputs("# Cloudpop, played through by play_bot\n", script);
  BotBackend bot(script);
  InstallBackend(&bot);
  try {
    StartGame();
  } catch (const ProgramQuit&) {
  }
  std::fclose(script);
  if (!bot.Won()) std::fputs("play_bot: the game did not end with \"You are the best\"\n", stderr);
  return bot.Won() ? 0 : 1;
}
