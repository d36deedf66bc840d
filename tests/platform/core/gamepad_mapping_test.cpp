// The gamepads' shared mapping: the pointer's dead zone, curve and speed over time, and the pads'
// buttons as the game's mouse button and keys, held while any pad holds them.
#include "core/gamepad_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform_codes.h"

namespace {

using Kind = InputEvent::Kind;

// Steps the pointer every `stepMillis` from `startMillis` to `millis` later; returns where it ends.
std::pair<int, int> Push(GamepadInput& pads, int64_t startMillis, int64_t millis,
                         int64_t stepMillis = 10) {
  // The start value of -1 lies off the picture, so a step that left its outputs unwritten would
  // show in the result. The position is expected back even from steps that move nothing, as in the
  // dead zone case.
  int x = -1, y = -1;
  pads.StepPointer(startMillis, x, y);
  // The loop stops short of `millis` and the last step lands exactly on it, whatever the step:
  // with 350 ms in steps of 12 it ends at 348, then 350.
  for (int64_t t = stepMillis; t < millis; t += stepMillis) pads.StepPointer(startMillis + t, x, y);
  pads.StepPointer(startMillis + millis, x, y);
  return {x, y};
}

TEST(GamepadMapping, ThePushsSpeedHasADeadZoneASlowStartAndFullSpeedAtAFullPush) {
  EXPECT_EQ(PointerSpeed(0.0), 0.0);
  EXPECT_EQ(PointerSpeed(kPadDeadZone), 0.0);
  EXPECT_EQ(PointerSpeed(kPadDeadZone - 0.01), 0.0);
  // Just past the dead zone a pixel takes longer than a tenth of a second: aiming to the pixel.
  EXPECT_GT(PointerSpeed(kPadDeadZone + 0.05), 0.0);
  EXPECT_LT(PointerSpeed(kPadDeadZone + 0.05), 10.0);
  // Full speed crosses 800 pixels in 0.7 s, about 1143 pixels a second.
  EXPECT_NEAR(PointerSpeed(1.0), 800.0 / 0.7, 1e-9);
  // A push beyond 1 is capped, as a square gate's corner gives about 1.41.
  EXPECT_NEAR(PointerSpeed(1.5), 800.0 / 0.7, 1e-9);
  double before = 0.0;
  for (double push = kPadDeadZone + 0.01; push <= 1.0; push += 0.01) {
    EXPECT_GT(PointerSpeed(push), before) << "at a push of " << push;
    before = PointerSpeed(push);
  }
}

TEST(GamepadMapping, EachStickAndTheDpadMoveThePointerOverTheClockNotPerStep) {
  const struct {
    const char* what;
    PadControls controls;
    int64_t millis;
    // At about 1143 pixels a second, 350 ms gives 400 pixels and 175 ms gives 200. The corner's
    // 400 pixels run along the diagonal, so each axis gets 400 / √2, about 283.
    int dx, dy;  // the expected move, in game pixels
    int slack;   // for the steps' rounding
  } kCases[] = {
      {"left stick right, full", {.leftX = 1.0f}, 350, 400, 0, 1},
      {"right stick up, full", {.rightY = -1.0f}, 175, 0, -200, 1},
      {"left stick inside the dead zone", {.leftX = 0.15f, .leftY = -0.1f}, 1000, 0, 0, 0},
      {"left stick on a square gate's corner", {.leftX = 1.0f, .leftY = 1.0f}, 350, 283, 283, 1},
      {"both sticks at once, no faster than one", {.leftX = 1.0f, .rightX = 1.0f}, 175, 200, 0, 1},
  };
  for (const auto& c : kCases) {
    // All three step lengths must cover the same distance, so fractions of a pixel have to carry
    // over between steps. At 1 ms a full push is 1.14 pixels; dropping the 0.14 each time would
    // end at 350, not 400.
    for (int64_t step : {1, 12, 40}) {
      SCOPED_TRACE(std::string(c.what) + ", a step every " + std::to_string(step) + " ms");
      GamepadInput pads;
      // From here no case reaches an edge of the picture, so clamping cannot hide a wrong
      // distance.
      pads.PointerAt(300, 300);
      std::vector<InputEvent> events;
      pads.Update(0, c.controls, 5000, events);
      auto [x, y] = Push(pads, 5000, c.millis, step);
      EXPECT_NEAR(x - 300, c.dx, c.slack);
      EXPECT_NEAR(y - 300, c.dy, c.slack);
      EXPECT_TRUE(events.empty());
    }
  }
}

TEST(GamepadMapping, ADpadTapMovesAPixelOrTwoAndAHoldCrossesThePicture) {
  GamepadInput pads;
  pads.PointerAt(400, 300);
  std::vector<InputEvent> events;
  pads.Update(0, {.right = true}, 0, events);
  // Full speed would cover about 114 pixels in these 100 ms, so the D-pad has to start far slower
  // than a stick pushed fully.
  auto [tapX, tapY] = Push(pads, 0, 100);
  EXPECT_GE(tapX - 400, 1);
  EXPECT_LE(tapX - 400, 3);
  EXPECT_EQ(tapY, 300);
  pads.Update(0, {}, 100, events);
  pads.PointerAt(0, 300);
  pads.Update(0, {.right = true}, 200, events);
  // No picture size was set, so this also holds the default width to 800: the last column is 799.
  EXPECT_EQ(Push(pads, 200, 1500).first, 799) << "held for 1.5 s";
}

TEST(GamepadMapping, ThePointerStaysOnThePictureAndAStallIsNoLeap) {
  GamepadInput pads;
  pads.SetPicture(800, 600);
  pads.PointerAt(10, 590);
  std::vector<InputEvent> events;
  pads.Update(0, {.leftX = -1.0f, .leftY = 1.0f}, 0, events);
  // About 808 pixels on each axis would carry the pointer far outside; it stops on the last pixel,
  // 599, not on the height.
  EXPECT_EQ(Push(pads, 0, 1000), std::pair(0, 599));
  // A second without a step moves the pointer as far as the longest step does, no further.
  pads.PointerAt(400, 300);
  pads.Update(0, {.leftX = 1.0f}, 1000, events);
  int x = 0, y = 0;
  // This step sets the time the next is measured from, which makes the gap a full 1000 ms.
  pads.StepPointer(1000, x, y);
  EXPECT_TRUE(pads.StepPointer(2000, x, y));
  EXPECT_NEAR(x, 400 + kPadFullSpeed * kPadLongestStepMillis / 1000.0, 1);
  // No move within the same pixel is reported.
  pads.Update(0, {}, 2000, events);
  EXPECT_FALSE(pads.StepPointer(3000, x, y));
}

TEST(GamepadMapping, ButtonsAreTheMouseButtonAndKeysHeldWhileAnyPadHoldsThem) {
  GamepadInput pads;
  std::vector<InputEvent> events;
  auto expect = [&](std::vector<std::pair<Kind, int>> want, const char* after) {
    // A wrong count leaves the lambda here, before the loop could index past the end of `events`.
    ASSERT_EQ(events.size(), want.size()) << after;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(events[i].kind, want[i].first) << after << ", event " << i;
      EXPECT_EQ(events[i].code, want[i].second) << after << ", event " << i;
    }
    // Clearing makes each check cover just the updates since the one before.
    events.clear();
  };
  pads.Update(1, {.a = true}, 0, events);
  expect({{Kind::ButtonDown, MOUSE_LEFT}}, "A");
  pads.Update(1, {.a = true}, 10, events);
  expect({}, "A held");
  pads.Update(1, {.rightTrigger = 0.4f, .a = true}, 20, events);
  pads.Update(1, {.rightTrigger = 0.9f, .a = true}, 30, events);
  expect({}, "the trigger pulled with A held");
  // A and the right trigger share the left mouse button, so it goes up only when neither is held
  // on any pad.
  pads.Update(1, {.rightTrigger = 0.9f}, 40, events);
  expect({}, "A let go, the trigger still held");
  pads.Update(2, {.rightTrigger = 1.0f, .start = true}, 50, events);
  expect({{Kind::KeyDown, KEY_ENTER}}, "a second pad's trigger and Start");
  pads.Update(1, {}, 60, events);
  expect({}, "the first pad's trigger let go, the second's held");
  pads.Update(2, {.b = true}, 70, events);
  // The trigger let go here was the button's last holder. The order is checked too: the mouse
  // button, then Enter, then Escape.
  expect({{Kind::ButtonUp, MOUSE_LEFT}, {Kind::KeyUp, KEY_ENTER}, {Kind::KeyDown, KEY_ESCAPE}},
         "the second pad's B alone");
  pads.Update(2, {.b = true, .back = true}, 80, events);
  pads.Update(2, {.back = true}, 90, events);
  expect({}, "Back pressed, then B let go");
  pads.Update(1, {.a = true, .start = true}, 100, events);
  expect({{Kind::ButtonDown, MOUSE_LEFT}, {Kind::KeyDown, KEY_ENTER}}, "the first pad's A, Start");
  // Removing a pad releases what it alone held. Escape stays down, since the second pad still
  // holds Back.
  pads.Remove(1, events);
  expect({{Kind::ButtonUp, MOUSE_LEFT}, {Kind::KeyUp, KEY_ENTER}}, "the first pad pulled out");
  pads.Remove(2, events);
  expect({{Kind::KeyUp, KEY_ESCAPE}}, "the second pad pulled out");
  pads.Remove(2, events);
  expect({}, "a pad pulled out twice");
}

}  // namespace
