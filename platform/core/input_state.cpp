// Press counting and held state of keys and mouse buttons, from the backend's input events.
#include "core/input_state.h"

// A press counts only on the change from up to down, so repeated KeyDown events for a held key add
// nothing: down, down, up, down makes two presses. Codes outside the tables are dropped before
// they can index an array, and Quit changes nothing here.
void InputState::Apply(const InputEvent& event) {
  using Kind = InputEvent::Kind;
  switch (event.kind) {
    case Kind::KeyDown:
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
      // The release of a key held across a focus change may never arrive, so held state goes, and
      // counts not yet taken with it. The pointer keeps its place.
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
  // Taking empties the count but leaves the held flag, so a key still down is not counted again.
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
