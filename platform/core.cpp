/*
 * Locates sprite cells, thresholds pictures for masking, turns input events into held states and
 * counts, times frames and draws random numbers. Apply feeds counters that the Take calls return
 * and reset, while the pacer measures from the moment given to Start.
 */
#include "core.h"

#include <cmath>

// The picture must be at least one cell wide, or the division fails. With 100 by 267 cells in a
// 500-wide picture, index 7 lies at (200, 267).
void CellOrigin(const TImage& image, int cell, int& x, int& y) {
  int across = image.picture.width / image.cellWidth;
  int index = image.firstCell + cell;
  x = image.cellWidth * (index % across);
  y = image.cellHeight * (index / across);
}

Picture ThresholdForMask(const Picture& picture, int alpha255) {
  Picture masked = picture;
  // texel alpha · draw alpha >= 0.5, both in 255ths: 2 · a · q >= 255 · 255.
  for (size_t i = 3; i < masked.rgba.size(); i += 4) {
    // At draw alpha 255 a texel needs 128 or more; at 128 only 255 passes, and at 127 or below
    // nothing does.
    masked.rgba[i] = 2 * masked.rgba[i] * alpha255 >= 255 * 255 ? 255 : 0;
  }
  return masked;
}

uint8_t QuantiseAlpha(float alpha) {
  if (!(alpha > 0.0f)) return 0;
  if (alpha >= 1.0f) return 255;
  return static_cast<uint8_t>(alpha * 255.0f);
}

void InputState::Apply(const InputEvent& event) {
  using Kind = InputEvent::Kind;
  switch (event.kind) {
    case Kind::KeyDown:
      // Repeated downs of a key already held add no press.
      if (event.code >= 0 && event.code < kKeys && !keyDown_[event.code]) {
        keyDown_[event.code] = true;
        ++keyPresses_[event.code];
      }
      break;
    case Kind::KeyUp:
      if (event.code >= 0 && event.code < kKeys) keyDown_[event.code] = false;
      break;
    case Kind::ButtonDown:
      if (event.code >= 0 && event.code < kButtons && !buttonDown_[event.code]) {
        buttonDown_[event.code] = true;
        ++buttonClicks_[event.code];
      }
      break;
    case Kind::ButtonUp:
      if (event.code >= 0 && event.code < kButtons) buttonDown_[event.code] = false;
      break;
    case Kind::Motion:
      SetPointer(event.x, event.y);
      break;
    case Kind::FocusLost:
    case Kind::FocusGained:
      // A release made while unfocused may never arrive, so held states are dropped along with
      // uncollected counts.
      ClearKeysAndButtons();
      break;
    case Kind::Quit:
      break;
  }
}

void InputState::ClearKeysAndButtons() {
  keyDown_ = {};
  keyPresses_ = {};
  buttonDown_ = {};
  buttonClicks_ = {};
}

int InputState::TakeKeyPresses(int key) {
  if (key < 0 || key >= kKeys) return 0;
  int presses = keyPresses_[key];
  keyPresses_[key] = 0;
  return presses;
}

int InputState::KeyHeld(int key) const { return key >= 0 && key < kKeys && keyDown_[key] ? 1 : 0; }

int InputState::TakeButtonClicks(int button) {
  if (button < 0 || button >= kButtons) return 0;
  int clicks = buttonClicks_[button];
  buttonClicks_[button] = 0;
  return clicks;
}

void SoftwarePacer::Start(int64_t now, int hz) {
  start_ = now;
  accumulated_ = 0;
  hz_ = hz > 0 ? hz : 85;
}

int SoftwarePacer::DelayBeforePresent(int64_t now) {
  int64_t elapsed = now - start_;
  accumulated_ += 1000;
  // Dividing the running total keeps the fractions: at 85 Hz frames fall due at 11, 23 and 35 ms,
  // without drift.
  int64_t wait = accumulated_ / hz_ - elapsed;
  if (wait > 0 && wait < 1000) return static_cast<int>(wait);
  // Makes this moment the new schedule point: 20 ms in, the total becomes 1700 and the next frame
  // is due at 31.
  accumulated_ = elapsed * hz_;
  return 0;
}

uint32_t ParkMiller::NextState() {
  // The product can exceed 32 bits, hence the 64-bit step. A state of 0 would stay 0 forever.
  state_ = static_cast<uint32_t>(uint64_t{state_} * 48271u % 2147483647u);
  return state_;
}

double ParkMiller::NextUnit() {
  double high = NextState() & 0x1FFFFFFCu;  // bits 2 to 28
  double low = NextState() & 0x1FFFFFF8u;   // bits 3 to 28
  // The low part adds less than 4, the spacing of the high values, so the result stays below 1.
  return (high + low / 134217728.0) / 536870912.0;  // 2^27, 2^29
}

double ParkMiller::Real(double a, double b) {
  // Drawn before the equality test, so equal bounds still use up two states.
  double u = NextUnit();
  if (a == b) return a;
  double lo = a < b ? a : b;
  double hi = a < b ? b : a;
  return lo + u * (hi - lo);
}

int ParkMiller::Int(int a, int b) {
  double u = NextUnit();
  double lo = a < b ? a : b;
  double hi = a < b ? b : a;
  return static_cast<int>(std::trunc(lo + u * (hi - lo + 1.0)));
}
