// The real game on the real SDL backend played by a virtual pad alone, plugged in inside the
// process (SDL's virtual joystick: there is no uinput device to plug one in from outside). The
// game runs as `cloudpop --windowed --record RECORDING --trace TRACE` would; a second thread plays
// the pad, each step once the trace (written out every frame) shows the game took the last:
// plugged in on the title menu, Start through the menu and the briefing, the stick pushed right,
// A for a shot, B to the pause screen, B again to quit. Exit code: the game's, or 3 when a step
// waited in vain (the game is then asked to quit).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "game.h"
#include "virtual_pad.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A step of the game waited for: generous, on a loaded machine.
constexpr auto kStepDeadline = std::chrono::seconds(60);
// How often the trace is read again while waiting.
constexpr milliseconds kTracePoll{10};
constexpr int kStepFailed = 3;
// The stick's push to the right, held for this long: it moves the crosshair well off the centre.
constexpr Sint16 kFullPush = 32767;
constexpr milliseconds kPushTime{300};
// How long a button is held, and then left, as a player taps it: the game reads the pad once a
// frame, so each lasts a few frames.
constexpr milliseconds kTapTime{150};
// The crosshair starts at the picture's centre; the push takes it past this.
constexpr int kPushedPast = 500;

const char* tracePath = nullptr;
std::atomic<bool> stepFailed{false};
std::atomic<bool> gameEnded{false};

// The game's trace as it grows: the lines written since the last look.
class TraceReader {
 public:
  explicit TraceReader(const char* path) : path_(path) {}

  // Waits until a line written from now on meets `wanted`; false after the deadline or once the
  // game has ended.
  bool WaitFor(const std::function<bool(const std::string&)>& wanted, const char* what) {
    for (auto deadline = Clock::now() + kStepDeadline; Clock::now() < deadline && !gameEnded;) {
      std::ifstream trace(path_);
      trace.seekg(read_);
      std::string line;
      // Only whole lines: the game may be writing the last one.
      while (trace.peek() != EOF && std::getline(trace, line) && !trace.eof()) {
        read_ += static_cast<std::streamoff>(line.size() + 1);
        if (wanted(line)) return true;
      }
      std::this_thread::sleep_for(kTracePoll);
    }
    std::fprintf(stderr, "gamepad_session_driver: waited in vain for %s\n", what);
    return false;
  }
  bool WaitForLine(const std::string& start, const char* what) {
    return WaitFor([&](const std::string& line) { return line.rfind(start, 0) == 0; }, what);
  }

 private:
  const char* path_;
  std::streamoff read_ = 0;
};

// The crosshair's x in a trace line that draws it, or -1.
int CrosshairX(const std::string& line) {
  int x = -1, y = -1;
  return std::sscanf(line.c_str(), "draw images/prisel.png %d %d", &x, &y) == 2 ? x : -1;
}

void Tap(VirtualPad& pad, SDL_GameControllerButton button) {
  pad.Button(button, true);
  std::this_thread::sleep_for(kTapTime);
  pad.Button(button, false);
  std::this_thread::sleep_for(kTapTime);
}

// The pad's play; false when a step waited in vain.
bool PlayThePad() {
  TraceReader trace(tracePath);
  if (!trace.WaitForLine("draw images/menu.jpg", "the title menu")) return false;
  VirtualPad pad;
  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  bool level = trace.WaitForLine("draw images/prisel.png", "the level after Start");
  pad.Button(SDL_CONTROLLER_BUTTON_START, false);
  if (!level) return false;
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, kFullPush);
  std::this_thread::sleep_for(kPushTime);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  if (!trace.WaitFor([](const std::string& line) { return CrosshairX(line) > kPushedPast; },
                     "the crosshair pushed right")) {
    return false;
  }
  Tap(pad, SDL_CONTROLLER_BUTTON_A);
  if (!trace.WaitForLine("draw images/greenanim.png", "the shot's fireball")) return false;
  Tap(pad, SDL_CONTROLLER_BUTTON_B);
  if (!trace.WaitForLine("draw images/menupause.jpg", "the pause screen")) return false;
  // B again quits from the menu: held, and the pad left plugged in, until the game has ended.
  pad.Button(SDL_CONTROLLER_BUTTON_B, true);
  for (auto deadline = Clock::now() + kStepDeadline; Clock::now() < deadline && !gameEnded;)
    std::this_thread::sleep_for(kTracePoll);
  if (gameEnded) return true;
  std::fprintf(stderr, "gamepad_session_driver: B on the pause screen did not end the game\n");
  return false;
}

// The pad's thread: when the game ends (returning, or quitting through the platform's unwinding),
// told so and joined, its pad pulled out, before the platform shuts SDL down.
class PadPlayer {
 public:
  PadPlayer() : thread_(Play) {}
  ~PadPlayer() {
    gameEnded = true;
    thread_.join();
  }
  PadPlayer(const PadPlayer&) = delete;
  PadPlayer& operator=(const PadPlayer&) = delete;

 private:
  static void Play() {
    bool played = false;
    try {
      played = PlayThePad();
    } catch (const std::runtime_error& failure) {
      std::fprintf(stderr, "gamepad_session_driver: %s\n", failure.what());
    }
    if (played) return;
    stepFailed = true;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }

  std::thread thread_;
};

int GameWithThePad() {
  PadPlayer player;
  return StartGame();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gamepad_session_driver RECORDING TRACE\n");
    return 2;
  }
  tracePath = argv[2];
  char windowed[] = "--windowed", record[] = "--record", trace[] = "--trace";
  char* programArguments[] = {argv[0], windowed, record, argv[1], trace, argv[2], nullptr};
  SetAppId(CLOUDPOP_APP_ID);
  // The arguments without the array's closing null.
  const int programArgumentCount = static_cast<int>(std::size(programArguments)) - 1;
  int result = RunProgram(programArgumentCount, programArguments, GameWithThePad, ReadProgress);
  return stepFailed ? kStepFailed : result;
}
