// A gamepad for tests: SDL's virtual joystick with a game controller mapping.
#include "virtual_pad.h"

#include <stdexcept>
#include <string>

namespace {

// The last value of each enum in use plus one: 14 + 1 gives 15 buttons, b0 to b14 in the mapping,
// and 5 + 1 gives 6 axes, a0 to a5. These counts and the mapping must change together.
constexpr int kButtons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
constexpr int kAxes = SDL_CONTROLLER_AXIS_TRIGGERRIGHT + 1;
// The joystick's buttons and axes numbered as the game controller's, so that either numbers them.
constexpr const char* kPadMapping =
    "Cloudpop test pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,"
    "rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,"
    "leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,";

void Check(bool done, const char* what) {
  if (!done) throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

}  // namespace

VirtualPad::VirtualPad() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = kAxes;
  desc.nbuttons = kButtons;
  desc.name = "Cloudpop test pad";
  int index = SDL_JoystickAttachVirtualEx(&desc);
  Check(index >= 0, "attaching the virtual pad");
  // 32 hex digits and the terminating zero.
  char guid[33];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
  // SDL returns 1 for a new mapping and 0 for an updated one, so a second pad with the same GUID
  // passes too.
  Check(SDL_GameControllerAddMapping((std::string(guid) + "," + kPadMapping).c_str()) >= 0,
        "mapping the virtual pad");
  joystick_ = SDL_JoystickOpen(index);
  Check(joystick_ != nullptr, "opening the virtual pad");
  id_ = SDL_JoystickInstanceID(joystick_);
  // Triggers at rest read the bottom of their range.
  Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  // The mapping spreads the whole axis over a trigger's 0 to 32767, so an axis left at 0 would
  // read as half pulled.
  Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
}

// SDL reports the new state at its next joystick update, not within this call.
void VirtualPad::Button(SDL_GameControllerButton button, bool down) {
  Check(SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0) == 0, "a virtual button");
}

void VirtualPad::Axis(SDL_GameControllerAxis axis, Sint16 value) {
  Check(SDL_JoystickSetVirtualAxis(joystick_, axis, value) == 0, "a virtual axis");
}

void VirtualPad::Unplug() {
  if (joystick_ == nullptr) return;
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  // Detaching takes a device index, which shifts as other joysticks come and go, so the pad is
  // found again by its instance ID.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
  }
}
