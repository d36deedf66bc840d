// The platform's shared machinery, independent of any backend and kept in plain classes so that
// tests can drive each piece directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "backend.h"
#include "picture.h"

struct TImage {
  std::string name;  // the registered asset name, for traces
  Picture picture;
  int cellWidth = 0;
  int cellHeight = 0;
  int firstCell = 0;  // cells are cut from the picture starting at this one
  int cellCount = 0;
  int flags = 0;       // LOAD_FILTERED | LOAD_MASKED as resolved at load time
  float handleX = 0.0f;
  float handleY = 0.0f;
  int texture = -1;  // once the display is open
  // Mask-blend draws use a copy whose alpha is thresholded for the draw alpha in force.
  int maskTexture = -1;
  int maskAlpha255 = -1;
};

// Where cell `cell` of `image` starts within its picture (row by row from the top left).
void CellOrigin(const TImage& image, int cell, int& x, int& y);
// The picture with every alpha at or above half of `alpha255` made opaque and the rest clear:
// what the mask blend shows of the picture at that draw alpha.
Picture ThresholdForMask(const Picture& picture, int alpha255);
// Resolves the draw alpha: clamped to [0, 1] (NaN as 0), then trunc(alpha · 255).
uint8_t QuantiseAlpha(float alpha);

// Press counting and held state, fed with system events and cleared on focus changes.
class InputState {
 public:
  void Apply(const InputEvent& event);
  void ClearKeysAndButtons();
  int TakeKeyPresses(int key);
  int KeyHeld(int key) const;
  int TakeButtonClicks(int button);
  void SetPointer(int x, int y) { pointerX_ = x; pointerY_ = y; }
  int PointerX() const { return pointerX_; }
  int PointerY() const { return pointerY_; }

 private:
  static constexpr int kKeys = 256;
  static constexpr int kButtons = 8;
  std::array<bool, kKeys> keyDown_{};
  std::array<int, kKeys> keyPresses_{};
  std::array<bool, kButtons> buttonDown_{};
  std::array<int, kButtons> buttonClicks_{};
  int pointerX_ = 0;
  int pointerY_ = 0;
};

// Software frame pacing at `hz` frames a second. Late frames are not made up: after a late frame
// the schedule starts again from that frame.
class SoftwarePacer {
 public:
  void Start(int64_t now, int hz);
  // Milliseconds to sleep before presenting at `now` (0: present at once).
  int DelayBeforePresent(int64_t now);

 private:
  int64_t start_ = 0;
  int64_t accumulated_ = 0;  // 1000 per frame, in units of 1/hz ms
  int hz_ = 85;
};

// The Park–Miller minimal standard generator with multiplier 48271, starting from state 4660.
class ParkMiller {
 public:
  ParkMiller() = default;
  explicit ParkMiller(uint32_t state) : state_(state) {}
  uint32_t NextState();
  // u in [0, 1) from the next two states.
  double NextUnit();
  double Real(double a, double b);
  int Int(int a, int b);

 private:
  uint32_t state_ = 4660;
};
