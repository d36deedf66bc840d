// The gamepads on the real SDL backend, headless: SDL's virtual joysticks, made game controllers by
// a mapping for their GUID, played on SDL's offscreen video driver as a player's pads would be.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/gamepad_mapping.h"
#include "platform.h"
#include "sdl/sdl_backend.h"
#include "virtual_pad.h"

namespace {

using Kind = InputEvent::Kind;

// Waiting for SDL: generous, as on a loaded machine.
constexpr Uint64 kDeadlineMillis = 5000;

class SdlGamepadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // SDL hands a game its pads only while one of its windows has the keyboard's focus, which an
    // offscreen window never has.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    backend_ = std::make_unique<SdlBackend>(SdlOptions{true});
    std::string error;
    ASSERT_TRUE(backend_->Start(error)) << error;
    backend_->OpenDisplay({"Cloudpop test", 800, 600, 85, false, nullptr});
    Read();
  }
  void TearDown() override { backend_.reset(); }

  // Every event the backend hands the platform now.
  std::vector<InputEvent> Read() {
    std::vector<InputEvent> events;
    InputEvent event;
    while (backend_->NextInputEvent(event)) events.push_back(event);
    return events;
  }
  // The events read until `done` holds for them (or the deadline passes), a few milliseconds
  // apart as a game's frames read them.
  std::vector<InputEvent> ReadUntil(
      const std::function<bool(const std::vector<InputEvent>&)>& done) {
    std::vector<InputEvent> events;
    for (Uint64 start = SDL_GetTicks64(); SDL_GetTicks64() - start < kDeadlineMillis;) {
      for (const InputEvent& event : Read()) events.push_back(event);
      if (done(events)) break;
      SDL_Delay(2);
    }
    return events;
  }
  // The events read until one of `kind` with `code` arrives.
  std::vector<InputEvent> ReadUntil(Kind kind, int code) {
    return ReadUntil([&](const std::vector<InputEvent>& events) {
      for (const InputEvent& event : events)
        if (event.kind == kind && event.code == code) return true;
      return false;
    });
  }
  // The events read for `millis` of the clock.
  std::vector<InputEvent> ReadFor(Uint64 millis) {
    Uint64 start = SDL_GetTicks64();
    return ReadUntil(
        [&](const std::vector<InputEvent>&) { return SDL_GetTicks64() - start >= millis; });
  }
  // The game's pointer after `events`, from where it was.
  static void FollowMotion(const std::vector<InputEvent>& events, int& x, int& y) {
    for (const InputEvent& event : events) {
      if (event.kind != Kind::Motion) continue;
      x = event.x;
      y = event.y;
    }
  }
  static int Count(const std::vector<InputEvent>& events, Kind kind, int code = 0) {
    int count = 0;
    for (const InputEvent& event : events) count += event.kind == kind && event.code == code;
    return count;
  }
  // Puts the game's pointer at (x, y) as the platform does, and reads its motion.
  void PointerAt(int x, int y) {
    backend_->WarpPointer(x, y);
    std::vector<InputEvent> events = ReadUntil(
        [&](const std::vector<InputEvent>& read) { return Count(read, Kind::Motion) > 0; });
    int atX = -1, atY = -1;
    FollowMotion(events, atX, atY);
    ASSERT_EQ(std::pair(atX, atY), std::pair(x, y));
  }

  std::unique_ptr<SdlBackend> backend_;
};

TEST_F(SdlGamepadsTest, AFullPushMovesThePointerAtFullSpeedAndADeadZonePushNothing) {
  VirtualPad pad;
  PointerAt(100, 300);
  // A stick resting a little off centre, as worn ones do.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 5000);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, -5000);
  EXPECT_EQ(Count(ReadFor(300), Kind::Motion), 0)
      << "a push inside the dead zone moved the pointer";

  for (SDL_GameControllerAxis axis : {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_RIGHTX}) {
    SCOPED_TRACE(axis == SDL_CONTROLLER_AXIS_LEFTX ? "the left stick" : "the right stick");
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
    PointerAt(100, 300);
    Uint64 start = SDL_GetTicks64();
    pad.Axis(axis, 32767);
    std::vector<InputEvent> events = ReadFor(400);
    pad.Axis(axis, 0);
    Uint64 pushed = SDL_GetTicks64() - start;
    for (const InputEvent& event : ReadFor(50)) events.push_back(event);
    int x = 100, y = 300;
    FollowMotion(events, x, y);
    double expected = kPadFullSpeed * static_cast<double>(pushed) / 1000.0;
    // Within the reads' spacing and a little more: the push is integrated over the clock.
    EXPECT_NEAR(x - 100, expected, 0.05 * expected + 20) << "over " << pushed << " ms";
    EXPECT_EQ(y, 300);
    // The system pointer followed, in the window's pixels (the picture at its own size).
    int mouseX = 0, mouseY = 0;
    SDL_GetMouseState(&mouseX, &mouseY);
    EXPECT_NEAR(mouseX, x, 1);
    EXPECT_NEAR(mouseY, y, 1);
  }
}

TEST_F(SdlGamepadsTest, ButtonsAreTheMouseButtonAndTheKeysAndAHeldOneIsOnePress) {
  VirtualPad pad;
  const struct {
    const char* name;
    std::function<void(bool)> press;
    Kind down, up;
    int code;
  } kButtons[] = {
      {"A", [&](bool down) { pad.Button(SDL_CONTROLLER_BUTTON_A, down); }, Kind::ButtonDown,
       Kind::ButtonUp, MOUSE_LEFT},
      {"the right trigger",
       [&](bool down) { pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, down ? 32767 : -32768); },
       Kind::ButtonDown, Kind::ButtonUp, MOUSE_LEFT},
      {"Start", [&](bool down) { pad.Button(SDL_CONTROLLER_BUTTON_START, down); }, Kind::KeyDown,
       Kind::KeyUp, KEY_ENTER},
      {"B", [&](bool down) { pad.Button(SDL_CONTROLLER_BUTTON_B, down); }, Kind::KeyDown,
       Kind::KeyUp, KEY_ESCAPE},
      {"Back", [&](bool down) { pad.Button(SDL_CONTROLLER_BUTTON_BACK, down); }, Kind::KeyDown,
       Kind::KeyUp, KEY_ESCAPE},
  };
  InstallBackend(backend_.get());
  for (const auto& button : kButtons) {
    SCOPED_TRACE(button.name);
    button.press(true);
    std::vector<InputEvent> events = ReadUntil(button.down, button.code);
    for (const InputEvent& event : ReadFor(100)) events.push_back(event);  // held
    EXPECT_EQ(Count(events, button.down, button.code), 1);
    EXPECT_EQ(Count(events, button.up, button.code), 0);
    button.press(false);
    events = ReadUntil(button.up, button.code);
    EXPECT_EQ(Count(events, button.up, button.code), 1);
    EXPECT_EQ(Count(events, button.down, button.code), 0);
  }
  // Through the platform, as the game counts them: a held A is one click, held while held.
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  Uint64 start = SDL_GetTicks64();
  int clicks = 0;
  while (SDL_GetTicks64() - start < 200) {
    clicks += MouseClicks(MOUSE_LEFT);
    SDL_Delay(2);
  }
  EXPECT_EQ(clicks, 1);
  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  for (Uint64 begin = SDL_GetTicks64();
       !KeyHeld(KEY_ENTER) && SDL_GetTicks64() - begin < kDeadlineMillis;)
    SDL_Delay(2);
  EXPECT_EQ(KeyHeld(KEY_ENTER), 1);
  EXPECT_EQ(KeyPresses(KEY_ENTER), 1);
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  pad.Button(SDL_CONTROLLER_BUTTON_START, false);
  for (Uint64 begin = SDL_GetTicks64();
       KeyHeld(KEY_ENTER) && SDL_GetTicks64() - begin < kDeadlineMillis;)
    SDL_Delay(2);
  EXPECT_EQ(KeyHeld(KEY_ENTER), 0);
  EXPECT_EQ(MouseClicks(MOUSE_LEFT), 0);
}

TEST_F(SdlGamepadsTest, APadPluggedInMidGamePlaysAtOnceAndOnePulledOutLeavesNothingHeld) {
  ReadFor(50);  // the game under way, no pad yet
  auto first = std::make_unique<VirtualPad>();
  first->Button(SDL_CONTROLLER_BUTTON_A, true);
  std::vector<InputEvent> events = ReadUntil(Kind::ButtonDown, MOUSE_LEFT);
  EXPECT_EQ(Count(events, Kind::ButtonDown, MOUSE_LEFT), 1) << "the pad plugged in mid-game";
  // A second pad plays beside it: its Start is Enter, its A holds the button with the first's.
  VirtualPad second;
  second.Button(SDL_CONTROLLER_BUTTON_START, true);
  second.Button(SDL_CONTROLLER_BUTTON_A, true);
  events = ReadUntil(Kind::KeyDown, KEY_ENTER);
  EXPECT_EQ(Count(events, Kind::KeyDown, KEY_ENTER), 1) << "the second pad";
  first->Button(SDL_CONTROLLER_BUTTON_START, true);
  first->Button(SDL_CONTROLLER_BUTTON_B, true);
  events = ReadUntil(Kind::KeyDown, KEY_ESCAPE);
  // Pulled out holding A, Start and B: Escape, which only it held, lets go; the button and Enter
  // stay held by the second pad.
  first.reset();
  events = ReadUntil(Kind::KeyUp, KEY_ESCAPE);
  for (const InputEvent& event : ReadFor(50)) events.push_back(event);
  EXPECT_EQ(Count(events, Kind::KeyUp, KEY_ESCAPE), 1);
  EXPECT_EQ(Count(events, Kind::ButtonUp, MOUSE_LEFT), 0);
  EXPECT_EQ(Count(events, Kind::KeyUp, KEY_ENTER), 0);
  second.Unplug();
  events = ReadUntil([](const std::vector<InputEvent>& read) {
    return Count(read, Kind::ButtonUp, MOUSE_LEFT) + Count(read, Kind::KeyUp, KEY_ENTER) == 2;
  });
  EXPECT_EQ(Count(events, Kind::ButtonUp, MOUSE_LEFT), 1) << "the last pad pulled out";
  EXPECT_EQ(Count(events, Kind::KeyUp, KEY_ENTER), 1) << "the last pad pulled out";
}

}  // namespace
