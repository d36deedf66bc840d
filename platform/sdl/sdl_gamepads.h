// The player's gamepads through SDL's game controllers: any number, plugged in and out while the
// game runs, each read into the platform's shared mapping (core/gamepad_mapping.h).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "core/gamepad_mapping.h"

union SDL_Event;
struct _SDL_GameController;
class SdlDrawing;
class SdlWindow;

class SdlGamepads {
 public:
  // The pads move the window's game pointer, and the system pointer follows.
  SdlGamepads(SdlWindow& window, SdlDrawing& drawing);
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Starts SDL's game controllers, with its database of pads' mappings (and the player's own, in
  // SDL_GAMECONTROLLERCONFIG); the pads already plugged in arrive as SDL_CONTROLLERDEVICEADDED.
  void Start();
  // A pad plugged in or pulled out (SDL_CONTROLLERDEVICEADDED or REMOVED): what a pulled-out pad
  // held is released into `events`.
  void Plug(const SDL_Event& sdl, std::vector<InputEvent>& events);
  // Reads every pad as SDL last pumped them and moves the pointer to the clock's `nowMillis`.
  void Read(int64_t nowMillis, std::vector<InputEvent>& events);
  // Whether the mouse's move to the game pixel (x, y) is the system pointer following the pads.
  bool Followed(int x, int y, int64_t nowMillis) const;
  // The mouse moved the pointer: the pads go on from there.
  void PointerAt(int x, int y) { mapping_.PointerAt(x, y); }

 private:
  // Where the pads last put the system pointer, and when: its motion events come back later.
  struct Follow {
    int x = 0, y = 0;
    int64_t at = -1;
  };
  // How long after the pads moved the system pointer its motion may still come back.
  static constexpr int64_t kFollowEchoMillis = 250;

  SdlWindow& window_;
  SdlDrawing& drawing_;  // maps the pads' game pixels to the window's
  bool started_ = false;
  std::map<int, _SDL_GameController*> pads_;  // by SDL's instance id
  GamepadInput mapping_;
  std::array<Follow, 8> followed_{};
  size_t nextFollow_ = 0;
};
