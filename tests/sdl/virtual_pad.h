// A gamepad for tests, attached inside the process: one of SDL's virtual joysticks, made a game
// controller by a mapping for its GUID, so that the real SDL backend takes it for a player's pad.
#pragma once

#include <SDL.h>

class VirtualPad {
 public:
  // Plugs the pad in; SDL's joysticks must be started (the backend's Start does it). Throws
  // std::runtime_error with SDL's reason when SDL refuses.
  VirtualPad();
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  // The controls, numbered as SDL numbers a game controller's; safe from any thread.
  void Button(SDL_GameControllerButton button, bool down);
  void Axis(SDL_GameControllerAxis axis, Sint16 value);
  // Pulls the pad out (once; the destructor does it too).
  void Unplug();

 private:
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};
