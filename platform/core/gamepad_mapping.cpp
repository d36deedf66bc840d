// A gamepad as the game's pointer, mouse button and keys: dead zone, curve, speed and held inputs.
#include "core/gamepad_mapping.h"

#include <algorithm>
#include <cmath>

#include "platform_codes.h"

namespace {

// The D-pad's push at first: slow enough that a tap moves the pointer a pixel or two.
constexpr double kDpadFirstPush = 0.36;
// The curve's power: a push just past the dead zone moves a pixel in a fraction of a second.
constexpr double kCurvePower = 3.0;

// Adds a push of `push` (0 to 1) in the direction (dx, dy), of any length, to the velocity.
void AddPush(double dx, double dy, double push, double& vx, double& vy) {
  double length = std::hypot(dx, dy);
  if (length == 0.0) return;
  double speed = PointerSpeed(push);
  vx += dx / length * speed;
  vy += dy / length * speed;
}

// A stick's push: its distance from the centre, at most a full push (square gates reach past 1 at
// the corners).
void AddStick(float x, float y, double& vx, double& vy) {
  AddPush(x, y, std::min(1.0, std::hypot(static_cast<double>(x), static_cast<double>(y))), vx, vy);
}

}  // namespace

double PointerSpeed(double push) {
  push = std::clamp(push, 0.0, 1.0);
  if (push <= kPadDeadZone) return 0.0;
  double past = (push - kPadDeadZone) / (1.0 - kPadDeadZone);
  return kPadFullSpeed * std::pow(past, kCurvePower);
}

void GamepadInput::SetPicture(int width, int height) {
  width_ = width;
  height_ = height;
}

void GamepadInput::Change(Held input, bool was, bool is, std::vector<InputEvent>& events) {
  if (was == is) return;
  using Kind = InputEvent::Kind;
  static constexpr struct {
    Kind down, up;
    int code;
  } kInputs[kHeldInputs] = {
      {Kind::ButtonDown, Kind::ButtonUp, MOUSE_LEFT},
      {Kind::KeyDown, Kind::KeyUp, KEY_ENTER},
      {Kind::KeyDown, Kind::KeyUp, KEY_ESCAPE},
  };
  const auto& game = kInputs[input];
  if (is) {
    if (holders_[input]++ == 0) events.push_back(InputEvent{game.down, game.code});
  } else if (--holders_[input] == 0) {
    events.push_back(InputEvent{game.up, game.code});
  }
}

void GamepadInput::Update(int pad, const PadControls& controls, int64_t nowMillis,
                          std::vector<InputEvent>& events) {
  Pad& held = pads_[pad];
  const PadControls& was = held.controls;
  Change(kMouseLeft, was.a, controls.a, events);
  Change(kMouseLeft, was.rightTrigger >= kPadTriggerPressed,
         controls.rightTrigger >= kPadTriggerPressed, events);
  Change(kEnter, was.start, controls.start, events);
  Change(kEscape, was.b, controls.b, events);
  Change(kEscape, was.back, controls.back, events);
  bool dpad = controls.up || controls.down || controls.left || controls.right;
  if (dpad && !held.dpadHeld) held.dpadSince = nowMillis;
  held.dpadHeld = dpad;
  held.controls = controls;
}

void GamepadInput::Remove(int pad, std::vector<InputEvent>& events) {
  if (pads_.count(pad) == 0) return;
  Update(pad, PadControls{}, 0, events);
  pads_.erase(pad);
}

void GamepadInput::PointerAt(int x, int y) {
  // The middle of the pixel, so that a small push either way moves off it as soon.
  x_ = x + 0.5;
  y_ = y + 0.5;
}

void GamepadInput::Velocity(int64_t nowMillis, double& vx, double& vy) const {
  vx = vy = 0.0;
  for (const auto& [id, pad] : pads_) {
    const PadControls& c = pad.controls;
    AddStick(c.leftX, c.leftY, vx, vy);
    AddStick(c.rightX, c.rightY, vx, vy);
    if (pad.dpadHeld) {
      double held = static_cast<double>(nowMillis - pad.dpadSince) / 1000.0;
      double push =
          kDpadFirstPush + (1.0 - kDpadFirstPush) * std::min(1.0, held / kPadDpadRampSeconds);
      AddPush((c.right ? 1 : 0) - (c.left ? 1 : 0), (c.down ? 1 : 0) - (c.up ? 1 : 0), push, vx,
              vy);
    }
  }
  // Pads and sticks pushed together move the pointer no faster than one at a full push.
  double speed = std::hypot(vx, vy);
  if (speed > kPadFullSpeed) {
    vx *= kPadFullSpeed / speed;
    vy *= kPadFullSpeed / speed;
  }
}

bool GamepadInput::StepPointer(int64_t nowMillis, int& x, int& y) {
  int64_t elapsed =
      lastStep_ < 0 ? 0 : std::clamp<int64_t>(nowMillis - lastStep_, 0, kPadLongestStepMillis);
  lastStep_ = nowMillis;
  int wasX = static_cast<int>(x_), wasY = static_cast<int>(y_);
  double vx = 0.0, vy = 0.0;
  Velocity(nowMillis, vx, vy);
  double seconds = static_cast<double>(elapsed) / 1000.0;
  // Kept inside the picture's last pixel, as the mouse is.
  x_ = std::clamp(x_ + vx * seconds, 0.0, std::nextafter(static_cast<double>(width_), 0.0));
  y_ = std::clamp(y_ + vy * seconds, 0.0, std::nextafter(static_cast<double>(height_), 0.0));
  x = static_cast<int>(x_);
  y = static_cast<int>(y_);
  return x != wasX || y != wasY;
}
