// The player's input through SDL: its events as the game's input words, and the quit request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/backend.h"
#include "sdl_gamepads.h"

union SDL_Event;
struct SDL_KeyboardEvent;
class SdlWindow;
class SdlDrawing;

// Asks the game to end at its next frame or input query, like the window's close box: called by
// QuitOnSignal for SIGINT, SIGTERM and SIGHUP; on Windows, the handler of SIGINT and SIGTERM.
extern "C" void RequestQuit(int);

class SdlInput {
 public:
  // Alt+Enter switches the window between full screen and a window, keeping the pointer over the
  // same point of the drawing; the pointer's motion is the window's game pointer.
  SdlInput(SdlWindow& window, SdlDrawing& drawing);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // From the start of SDL's events on: notes the window's close request as SDL posts it.
  void NoteQuitRequests();
  // Starts reading the gamepads, plugged in now or later.
  void StartGamepads() { gamepads_.Start(); }
  // Whether the game was asked to end: the window's close request or a quit signal (RequestQuit).
  bool QuitRequested() const;
  // Asks the display server for events, at most once a clock millisecond.
  void PumpEvents();
  // The next event the game sees; false when none is waiting.
  bool Next(InputEvent& event);

 private:
  // Takes the next batch of events from SDL's queue.
  void TakeEvents();
  // The game's input word for an SDL event; false for an event the game does not see.
  bool Translate(const SDL_Event& sdl, InputEvent& event);
  bool TranslateKey(const SDL_KeyboardEvent& sdl, InputEvent& event);
  // The next of the pads' events; false when none is waiting.
  bool NextPadEvent(InputEvent& event);

  SdlWindow& window_;
  SdlDrawing& drawing_;
  int64_t lastPump_ = -1;
  // Events taken from SDL's queue and not yet handed to the platform, in their order.
  std::vector<SDL_Event> taken_;
  size_t takenCount_ = 0;
  size_t nextTaken_ = 0;
  SdlGamepads gamepads_{window_, drawing_};
  // The pads' events not yet handed to the platform, in their order.
  std::vector<InputEvent> padEvents_;
  size_t nextPadEvent_ = 0;
};
