// The player's input through SDL: keys, buttons, motion and focus as the game's input words.
#include "sdl_input.h"

#include <SDL.h>

#include <csignal>

#include "platform_codes.h"
#include "sdl_window.h"

namespace {

// SDL keys the game could ask for, as Windows virtual-key codes.
int VirtualKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KEY_ENTER;
    case SDLK_ESCAPE:
      return KEY_ESCAPE;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    case SDLK_SPACE:
      return 32;
    case SDLK_LEFT:
      return 37;
    case SDLK_UP:
      return 38;
    case SDLK_RIGHT:
      return 39;
    case SDLK_DOWN:
      return 40;
    default:
      break;
  }
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
  return -1;
}

int MouseButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MOUSE_LEFT;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 3;
    default:
      return -1;
  }
}

// Events taken from SDL's queue at once, for the input queries to go through one by one.
constexpr size_t kEventsTakenAtOnce = 64;

// Set by RequestQuit (the quit signals) and the window's close request. SDL's own queue drops
// events once full, as it is under a flood of input, so a close request must not rely on its quit
// event.
volatile std::sig_atomic_t quitRequested = 0;

int NoteQuitEvent(void*, SDL_Event* event) {
  // Called as each event is posted, before the queue can refuse it.
  if (event->type == SDL_QUIT) quitRequested = 1;
  return 1;
}

}  // namespace

extern "C" void RequestQuit(int) { quitRequested = 1; }

SdlInput::SdlInput(SdlWindow& window, SdlDrawing& drawing)
    : window_(window), drawing_(drawing), taken_(kEventsTakenAtOnce) {}

SdlInput::~SdlInput() { SDL_DelEventWatch(NoteQuitEvent, nullptr); }

void SdlInput::NoteQuitRequests() { SDL_AddEventWatch(NoteQuitEvent, nullptr); }

bool SdlInput::QuitRequested() const { return quitRequested != 0; }

void SdlInput::PumpEvents() {
  // Each ask costs a round of system calls, and the game asks for input many times a frame (a
  // level, once for each balloon): within the same millisecond the events already taken serve.
  int64_t now = static_cast<int64_t>(SDL_GetTicks64());
  if (now == lastPump_) return;
  lastPump_ = now;
  SDL_PumpEvents();
}

void SdlInput::TakeEvents() {
  PumpEvents();
  int count = SDL_PeepEvents(taken_.data(), static_cast<int>(taken_.size()), SDL_GETEVENT,
                             SDL_FIRSTEVENT, SDL_LASTEVENT);
  takenCount_ = count > 0 ? static_cast<size_t>(count) : 0;
  nextTaken_ = 0;
  gamepads_.Read(static_cast<int64_t>(SDL_GetTicks64()), padEvents_);
}

bool SdlInput::NextPadEvent(InputEvent& event) {
  if (nextPadEvent_ == padEvents_.size()) {
    padEvents_.clear();
    nextPadEvent_ = 0;
    return false;
  }
  event = padEvents_[nextPadEvent_++];
  return true;
}

bool SdlInput::Next(InputEvent& event) {
  // The display server is asked for events only once the batch taken before is used up, and at
  // most once a call: under a flood the events skipped below could otherwise keep one call going.
  if (nextTaken_ == takenCount_) TakeEvents();
  if (quitRequested) {
    event = InputEvent{InputEvent::Kind::Quit};
    return true;
  }
  if (NextPadEvent(event)) return true;
  while (nextTaken_ < takenCount_) {
    if (Translate(taken_[nextTaken_++], event)) return true;
    if (NextPadEvent(event)) return true;  // a pad pulled out lets go of what it held
  }
  return false;
}

bool SdlInput::TranslateKey(const SDL_KeyboardEvent& sdl, InputEvent& event) {
  if (sdl.repeat != 0) return false;
  bool down = sdl.type == SDL_KEYDOWN;
  int key = VirtualKey(sdl.keysym.sym);
  // Alt+Enter switches between full screen and a window; the game never sees that Enter.
  if (key == KEY_ENTER && (sdl.keysym.mod & KMOD_ALT) != 0) {
    if (down) window_.ToggleFullScreen(drawing_);
    return false;
  }
  if (key < 0) return false;
  event = InputEvent{down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, key};
  return true;
}

bool SdlInput::Translate(const SDL_Event& sdl, InputEvent& event) {
  using Kind = InputEvent::Kind;
  switch (sdl.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return TranslateKey(sdl.key, event);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = MouseButton(sdl.button.button);
      if (button < 0) return false;
      event =
          InputEvent{sdl.type == SDL_MOUSEBUTTONDOWN ? Kind::ButtonDown : Kind::ButtonUp, button};
      return true;
    }
    case SDL_MOUSEMOTION: {
      // While the window takes its new place after Alt+Enter the pointer is held where it was.
      if (window_.HoldingPointer()) return false;
      // The system pointer following the pads: the game has had that move from them.
      if (gamepads_.Followed(sdl.motion.x, sdl.motion.y, static_cast<int64_t>(SDL_GetTicks64())))
        return false;
      SDL_Point pointer = window_.MovePointer(sdl.motion.x, sdl.motion.y);
      gamepads_.PointerAt(pointer.x, pointer.y);
      event = InputEvent{Kind::Motion, 0, pointer.x, pointer.y};
      return true;
    }
    case SDL_WINDOWEVENT:
      if (sdl.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        event = InputEvent{Kind::FocusLost};
        return true;
      }
      if (sdl.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        event = InputEvent{Kind::FocusGained};
        return true;
      }
      return false;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      // The game sees what the pads do, not the pads themselves.
      gamepads_.Plug(sdl, padEvents_);
      return false;
    default:
      return false;
  }
}
