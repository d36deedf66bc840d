// A gamepad as the game's pointer, mouse button and keys: the one mapping every backend shares.
// The pads' controls come in as each backend reads them (SDL's game controllers, the browser's
// Gamepad API); the backend's input events go out, so that the game and its recordings see a pad
// as the mouse and keyboard it stands for.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/backend.h"

// One pad's controls at a moment, in the layout SDL and the browser's standard mapping share.
// Stick axes run from -1 to 1, right and down positive; the trigger from 0 (at rest) to 1.
struct PadControls {
  float leftX = 0.0f, leftY = 0.0f;
  float rightX = 0.0f, rightY = 0.0f;
  float rightTrigger = 0.0f;
  bool a = false, b = false, back = false, start = false;
  bool up = false, down = false, left = false, right = false;  // the D-pad
};

// The pointer's speed for a stick pushed `push` of the way out (0 to 1), in game pixels a second:
// nothing inside the dead zone, then a curve that starts slow enough to aim to the pixel and
// reaches full speed at a full push.
double PointerSpeed(double push);

// Full speed: a full push crosses the 800-pixel picture in 0.7 s.
inline constexpr double kPadFullSpeed = 800.0 / 0.7;
// The share of a stick's travel that moves nothing: a stick at rest rarely reads exactly zero.
inline constexpr double kPadDeadZone = 0.2;
// How far the right trigger goes down before it counts as the button pressed.
inline constexpr float kPadTriggerPressed = 0.5f;
// A held D-pad push grows from a small one to a full one over this time, so that a tap moves a
// pixel or two and a hold still crosses the picture.
inline constexpr double kPadDpadRampSeconds = 0.8;
// The longest time one step of the pointer covers: a game that stalled (a window being dragged)
// must not see the pointer leap across the picture when it comes back.
inline constexpr int64_t kPadLongestStepMillis = 100;

// Any number of pads, each playing: their buttons as the game's mouse button and keys (a game
// input is held while any pad holds it), their sticks and D-pads moving one pointer over the
// game's picture, integrated over the backend's clock.
class GamepadInput {
 public:
  // The pointer moves within a picture of this size, in game pixels.
  void SetPicture(int width, int height);
  // Pad `pad` now reads `controls` at `nowMillis`: the presses and releases it makes are appended
  // to `events`.
  void Update(int pad, const PadControls& controls, int64_t nowMillis,
              std::vector<InputEvent>& events);
  // Pad `pad` is gone: whatever it held is released.
  void Remove(int pad, std::vector<InputEvent>& events);
  // The pointer was put at (x, y) by other means (the mouse, the game): the pads go on from there.
  void PointerAt(int x, int y);
  // Moves the pointer by the pads' pushes since the last step, to `nowMillis`; true with the new
  // point when it reaches another game pixel.
  bool StepPointer(int64_t nowMillis, int& x, int& y);

 private:
  // The game inputs a pad stands for, each counted over every pad and control holding it.
  enum Held { kMouseLeft, kEnter, kEscape, kHeldInputs };
  struct Pad {
    PadControls controls;
    int64_t dpadSince = 0;  // when the D-pad was first pushed, for its ramp
    bool dpadHeld = false;
  };
  // One control of a pad going from `was` to `is`.
  void Change(Held input, bool was, bool is, std::vector<InputEvent>& events);
  // The pointer's velocity from every pad at `nowMillis`, in game pixels a second.
  void Velocity(int64_t nowMillis, double& vx, double& vy) const;

  std::map<int, Pad> pads_;
  int holders_[kHeldInputs] = {};
  int width_ = 800;
  int height_ = 600;
  double x_ = 0.0;  // the pointer, in game pixels
  double y_ = 0.0;
  int64_t lastStep_ = -1;
};
