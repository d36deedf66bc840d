// The seam under the platform: what a backend (the real SDL one, or the simulated one used by
// tests and the harness) supplies. Everything above it — draw state, input counting, pacing,
// pictures, random numbers, the asset store — is shared, so tests exercise what players run.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "pictures/picture.h"
#include "platform_codes.h"

struct DisplayRequest {
  const char* title;
  int width;
  int height;
  int hz;
  bool fullScreen;
  const Picture* icon;  // nullptr: none
};

// The name SetAppId gave ("" when none), for a backend's start.
const std::string& AppId();

// The draw state, set by OpenScreen and kept until changed.
struct DrawState {
  int blend = BLEND_MASK;
  uint8_t alpha255 = 255;  // the draw alpha as applied: trunc(clamped alpha · 255)
  float rotation = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
};
// Resolves the draw alpha: clamped to [0, 1] (NaN as 0), then trunc(alpha · 255).
uint8_t QuantiseAlpha(float alpha);

// One DrawSprite, resolved: which texture and which part of it, where the handle lands, and the
// draw state in force.
struct SpriteDraw {
  const char* imageName;  // the registered asset name, for traces
  int texture;            // as returned by CreateTexture
  int cell;
  int srcX, srcY, width, height;  // the cell within the picture
  float handleX, handleY;         // relative to the cell's top-left corner
  float x, y;                     // where the handle lands
  DrawState state;
};

struct InputEvent {
  enum class Kind { KeyDown, KeyUp, ButtonDown, ButtonUp, Motion, FocusLost, FocusGained, Quit };
  Kind kind;
  int code = 0;  // virtual-key code or mouse button
  int x = 0;     // display pixels, for Motion
  int y = 0;
};

// Thrown by a backend that cannot open the display; the program then ends with exit code 1.
struct DisplayError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Thrown when the window is asked to close (or the run is otherwise over): unwinds the game.
struct ProgramQuit {};
// Thrown when a run is cut short (a frame limit reached, a recording that ends before the game):
// unwinds the game, and its trace ends with `stopped`.
struct RunStopped {};

// A player's hand makes a few input events a frame; a flood (synthetic clicks by the thousand)
// makes far more. Each input query handles at most this many, so that no frame waits on a
// backlog; the rest stay queued, in order, for the next queries.
inline constexpr int kInputEventsPerQuery = 256;

class Backend {
 public:
  virtual ~Backend() = default;

  virtual void OpenDisplay(const DisplayRequest& request) = 0;  // throws DisplayError
  // Returns a handle for drawing; `filtered` asks for bilinear sampling.
  virtual int CreateTexture(const Picture& picture, bool filtered) = 0;
  // Replaces a texture's pixels with a picture of the same size.
  virtual void UpdateTexture(int texture, const Picture& picture) = 0;
  virtual void Draw(const SpriteDraw& draw) = 0;
  virtual void Clear(uint8_t r, uint8_t g, uint8_t b) = 0;
  // With waitForSync the present returns at the display's next refresh, where it has one.
  virtual void Present(bool waitForSync) = 0;
  // Whether a present can wait for the display's refresh at all: not where the renderer only
  // sleeps for one or the display reports no refresh rate. The platform then paces the frames
  // itself without testing for vertical sync.
  virtual bool PresentCanWait() { return true; }
  // After OpenScreen (frame 0) and after each ShowFrame (frames 1, 2, ...); `clockWhileDrawn` is
  // the clock reading as the frame was finished. A backend may end the run here (ProgramQuit).
  virtual void FrameBoundary(int frame, int32_t clockWhileDrawn) = 0;

  virtual int64_t Millis() = 0;  // monotonic milliseconds; ClockMillis is its low 32 bits
  virtual void Sleep(int milliseconds) = 0;

  // The next pending system input event, in display pixels and virtual-key codes.
  virtual bool NextInputEvent(InputEvent& event) = 0;
  virtual void SetPointerVisible(bool visible) = 0;
  virtual void WarpPointer(int x, int y) = 0;
  // The game counted the presses of `key` (KeyPresses) and took `presses` of them. A backend whose
  // page offers a control giving that key learns from it where the key acts; the others need not
  // hear of it.
  virtual void KeyPressesCounted(int /*key*/, int /*presses*/) {}

  virtual void OpenUrl(const char* url) = 0;
  virtual void WriteConsoleLine(const char* text) = 0;
};

// Makes `backend` the one the platform's operations use and resets the platform's state (draw
// state, input, pacing, random numbers, the display) to that of a fresh process. The asset store
// is kept. Used by each program entry and by tests.
void InstallBackend(Backend* backend);

// How a run of the game ended: by itself or at a close request, or cut short (RunStopped).
enum class RunOutcome { Ended, Stopped };
// Installs `backend` and runs the game on it.
RunOutcome RunGame(Backend& backend, int (*startGame)());
