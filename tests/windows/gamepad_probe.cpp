// The real platform's program entry around a stand-in game that plugs in a virtual pad (SDL's
// virtual joystick, inside the process) and prints, one line each, what the game receives from
// it: A and the right trigger as clicks (held: one), Start as Enter held, B and Back as Escape,
// a stick inside the dead zone moving nothing and a full push moving the pointer at full speed,
// and a pad pulled out holding Start letting Enter go. The Windows tests run it under Wine.
// The program's own main is its entry point, without SDL2main, as the game's.
#define SDL_MAIN_HANDLED
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "core/gamepad_mapping.h"
#include "platform.h"
#include "platform_codes.h"
#include "virtual_pad.h"

namespace {

// Waiting for the platform to pass on a change: generous, as under Wine on a loaded machine.
constexpr int32_t kDeadlineMillis = 5000;
// How long a control is held, and then left, as a player would: many frames.
constexpr int32_t kHoldMillis = 300;
constexpr Sint16 kFullPush = 32767;
constexpr Sint16 kTriggerAtRest = -32768;
// A push of a tenth of the stick's travel, inside the dead zone.
constexpr Sint16 kSmallPush = 3277;
// The measured full speed may differ this much from the mapping's: the frames' clock is coarse.
constexpr double kSpeedTolerance = 0.25;

// A frame that asks for input, as the game's every frame does: the platform reads the pads when
// asked, and a pointer step covers at most a tenth of a second.
void Frame() {
  ClearScreen();
  PointerX();
  ShowFrame(-1);
}

// Frames until `done` holds or the deadline passes; whether it held.
bool FramesUntil(const std::function<bool()>& done) {
  for (int32_t start = ClockMillis(); ClockMillis() - start < kDeadlineMillis; Frame()) {
    if (done()) return true;
  }
  return done();
}

// Frames for `millis`, adding up `count` over them.
int CountOver(int32_t millis, const std::function<int()>& count) {
  int total = 0;
  for (int32_t start = ClockMillis(); ClockMillis() - start < millis; Frame()) total += count();
  return total + count();
}

// What `count` adds up while `press` holds a control and once it lets go; what it had counted
// before is dropped.
int CountWhileHeld(const std::function<void(bool)>& press, const std::function<int()>& count) {
  count();
  press(true);
  int total = CountOver(kHoldMillis, count);
  press(false);
  return total + CountOver(kHoldMillis, count);
}

int Clicks() { return MouseClicks(MOUSE_LEFT); }
int Escapes() { return KeyPresses(KEY_ESCAPE); }

void Say(const char* what, const char* result) { std::printf("%s: %s\n", what, result); }

void PlayThePad() {
  VirtualPad pad;
  // The pad arrives with the platform's next look at SDL's events.
  CountOver(kHoldMillis, [] { return 0; });

  // Presses of a button, and of the right trigger, for CountWhileHeld.
  const auto buttonPress = [&](SDL_GameControllerButton button) {
    return [&pad, button](bool down) { pad.Button(button, down); };
  };
  const auto triggerPress = [&](bool down) {
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, down ? kFullPush : kTriggerAtRest);
  };
  std::printf("A: %d click\n", CountWhileHeld(buttonPress(SDL_CONTROLLER_BUTTON_A), Clicks));
  std::printf("right trigger: %d click\n", CountWhileHeld(triggerPress, Clicks));

  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  Say("Start", FramesUntil([] { return KeyHeld(KEY_ENTER) != 0; }) ? "Enter held" : "nothing");
  pad.Button(SDL_CONTROLLER_BUTTON_START, false);
  Say("Start let go",
      FramesUntil([] { return KeyHeld(KEY_ENTER) == 0; }) ? "Enter let go" : "Enter still held");
  std::printf("B: %d Escape\n", CountWhileHeld(buttonPress(SDL_CONTROLLER_BUTTON_B), Escapes));
  std::printf("Back: %d Escape\n",
              CountWhileHeld(buttonPress(SDL_CONTROLLER_BUTTON_BACK), Escapes));

  int x = PointerX(), y = PointerY();
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, kSmallPush);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, kSmallPush);
  CountOver(kHoldMillis, [] { return 0; });
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
  Say("sticks inside the dead zone",
      PointerX() == x && PointerY() == y ? "the pointer stays" : "the pointer moved");

  // The speed between the first and the last frame that saw the pointer move.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, kFullPush);
  FramesUntil([&] { return PointerX() != x; });
  int32_t since = ClockMillis();
  int from = PointerX();
  CountOver(kHoldMillis, [] { return 0; });
  double speed = (PointerX() - from) * 1000.0 / (ClockMillis() - since);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  std::fprintf(stderr, "full push: %.0f pixels a second\n", speed);
  Say("full push right", std::abs(speed / kPadFullSpeed - 1.0) <= kSpeedTolerance
                             ? "the pointer moves right at full speed"
                             : "the pointer moves at another speed");

  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  bool held = FramesUntil([] { return KeyHeld(KEY_ENTER) != 0; });
  pad.Unplug();
  bool letGo = FramesUntil([] { return KeyHeld(KEY_ENTER) == 0; });
  Say("pulled out holding Start", !held   ? "Enter never held"
                                  : letGo ? "Enter let go"
                                          : "Enter still held");
}

int StandInGame() {
  OpenScreen(800, 600, 32, 85, 0);
  Frame();
  try {
    PlayThePad();
  } catch (const std::runtime_error& failure) {
    std::printf("the virtual pad: %s\n", failure.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, StandInGame); }
