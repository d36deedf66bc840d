// The player's gamepads through SDL's game controllers, read into the shared mapping.
#include "sdl_gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sdl_drawing.h"
#include "sdl_window.h"

namespace {

// An SDL axis as a push from -1 to 1 (a trigger's from 0 to 1).
float Push(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  return std::clamp(SDL_GameControllerGetAxis(pad, axis) / 32767.0f, -1.0f, 1.0f);
}

bool Pressed(SDL_GameController* pad, SDL_GameControllerButton button) {
  return SDL_GameControllerGetButton(pad, button) != 0;
}

PadControls Controls(SDL_GameController* pad) {
  PadControls controls;
  controls.leftX = Push(pad, SDL_CONTROLLER_AXIS_LEFTX);
  controls.leftY = Push(pad, SDL_CONTROLLER_AXIS_LEFTY);
  controls.rightX = Push(pad, SDL_CONTROLLER_AXIS_RIGHTX);
  controls.rightY = Push(pad, SDL_CONTROLLER_AXIS_RIGHTY);
  controls.rightTrigger = Push(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  controls.a = Pressed(pad, SDL_CONTROLLER_BUTTON_A);
  controls.b = Pressed(pad, SDL_CONTROLLER_BUTTON_B);
  controls.back = Pressed(pad, SDL_CONTROLLER_BUTTON_BACK);
  controls.start = Pressed(pad, SDL_CONTROLLER_BUTTON_START);
  controls.up = Pressed(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
  controls.down = Pressed(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  controls.left = Pressed(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  controls.right = Pressed(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  return controls;
}

}  // namespace

SdlGamepads::SdlGamepads(SdlWindow& window, SdlDrawing& drawing)
    : window_(window), drawing_(drawing) {}

SdlGamepads::~SdlGamepads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::Start() {
  // Without pads the game plays on: the mouse and the keys serve.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void SdlGamepads::Plug(const SDL_Event& sdl, std::vector<InputEvent>& events) {
  if (sdl.type == SDL_CONTROLLERDEVICEADDED) {
    // `which` is the device's index here, its instance id once removed.
    if (SDL_GameController* pad = SDL_GameControllerOpen(sdl.cdevice.which)) {
      int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      if (!pads_.try_emplace(id, pad).second) SDL_GameControllerClose(pad);  // opened already
    }
    return;
  }
  auto pad = pads_.find(sdl.cdevice.which);
  if (pad != pads_.end()) {
    SDL_GameControllerClose(pad->second);
    pads_.erase(pad);
    mapping_.Remove(sdl.cdevice.which, events);
  }
}

void SdlGamepads::Read(int64_t nowMillis, std::vector<InputEvent>& events) {
  for (const auto& [id, pad] : pads_) mapping_.Update(id, Controls(pad), nowMillis, events);
  SDL_Renderer* renderer = drawing_.Renderer();
  if (renderer == nullptr) return;
  int width = 0, height = 0;
  SDL_RenderGetLogicalSize(renderer, &width, &height);
  mapping_.SetPicture(width, height);
  int x = 0, y = 0;
  if (!mapping_.StepPointer(nowMillis, x, y)) return;
  events.push_back(InputEvent{InputEvent::Kind::Motion, 0, x, y});
  window_.WarpPointer(x, y, drawing_);
  followed_[nextFollow_] = {x, y, nowMillis};
  nextFollow_ = (nextFollow_ + 1) % followed_.size();
}

bool SdlGamepads::Followed(int x, int y, int64_t nowMillis) const {
  SDL_Renderer* renderer = drawing_.Renderer();
  if (renderer == nullptr) return false;
  // The system pointer lands on a window pixel, which the renderer maps back to a game pixel: as
  // much as a window pixel's worth of game pixels from where the pads put it.
  float scaleX = 1.0f, scaleY = 1.0f;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  int slackX = 1 + static_cast<int>(std::ceil(1.0f / scaleX));
  int slackY = 1 + static_cast<int>(std::ceil(1.0f / scaleY));
  return std::any_of(followed_.begin(), followed_.end(), [&](const Follow& follow) {
    return follow.at >= 0 && nowMillis - follow.at <= kFollowEchoMillis &&
           std::abs(follow.x - x) <= slackX && std::abs(follow.y - y) <= slackY;
  });
}
