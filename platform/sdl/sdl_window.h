// The game's window: full screen and Alt+Enter, the pointer kept, placement, scale, visibility.
#pragma once

#include <cstdint>

#include "core/backend.h"
#include "core/software_pacer.h"

struct SDL_Window;
struct SDL_Point;
union SDL_Event;
class SdlDrawing;

// The pointer is kept and moved through the drawing, which maps the game's pixels to the window's:
// made after the window (its renderer is the window's), the drawing comes with each such call.
class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Makes the window, hidden until Show, full screen where the request asks and the player did
  // not ask for a window; throws DisplayError.
  void Open(const DisplayRequest& request, bool windowed);
  void Show();
  SDL_Window* Handle() const { return window_; }

  // Minimised or unmapped: nothing is drawn.
  bool Hidden() const { return hidden_; }
  // While hidden, how long a frame that would have waited for the display's refresh sleeps.
  int HiddenFrameDelay();

  void ToggleFullScreen(SdlDrawing& drawing);
  // Whether the pointer is held where it was while the window takes its new place after
  // Alt+Enter.
  bool HoldingPointer() const;
  // Puts the system pointer back over the game's pointer while the window takes its new place,
  // and lets the pointer go once the window has it.
  void KeepPointerWhilePlacing(SdlDrawing& drawing);
  // The game's pointer moved to the point the renderer maps a window point to; returns it, in
  // game pixels.
  SDL_Point MovePointer(int x, int y);
  // Moves the game's pointer and the system pointer over it to the game pixel (x, y).
  void WarpPointer(int x, int y, SdlDrawing& drawing);

 private:
  // A window of the picture's size would be tiny on a scaled desktop: it grows.
  void FitDesktopScale();
  void SetIcon(const Picture& icon);
  void EnterFullScreen();
  // Puts the system pointer back over the game's pointer, where the window now shows it.
  void KeepPointer(SdlDrawing& drawing);
  // Whether the window has had its new size, in one place, for a little while.
  bool Placed();
  // Follows the window's visibility as SDL learns of it, on every screen of the game.
  static int WatchWindow(void* window, SDL_Event* event);

  // How long after Alt+Enter the window may still be taking its place, at most.
  static constexpr int64_t kKeepPointerMillis = 1000;
  // How long the window keeps its new size and place before it is taken to have settled: a
  // window manager may place it in more than one step.
  static constexpr int64_t kSettledMillis = 100;

  SDL_Window* window_ = nullptr;
  int width_ = 0;  // the game's picture
  int height_ = 0;
  int hz_ = 85;
  bool fullScreen_ = false;
  struct Place {
    int x, y, w, h;
    bool operator==(const Place&) const = default;
  };
  Place windowed_{};     // the window's place and size when not full screen
  bool hidden_ = false;  // minimised or unmapped: nothing is drawn
  SoftwarePacer hiddenPacer_;
  int pointerX_ = 0;  // the game's pointer, in game pixels
  int pointerY_ = 0;
  int64_t keepPointerUntil_ = 0;
  // After Alt+Enter: the window's place and size when last looked at, and since when it has had
  // them.
  Place seen_{};
  int64_t seenSince_ = 0;
};
