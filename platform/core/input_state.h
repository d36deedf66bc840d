// Press counting and held state of keys and mouse buttons, per input event.
#pragma once

#include <array>

#include "core/backend.h"

// Press counting and held state, fed with system events and cleared on focus changes.
class InputState {
 public:
  void Apply(const InputEvent& event);
  void ClearKeysAndButtons();
  int TakeKeyPresses(int key);
  int KeyHeld(int key) const;
  int TakeButtonClicks(int button);
  void SetPointer(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
  }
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
