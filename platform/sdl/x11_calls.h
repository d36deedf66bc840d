// The X window system's own calls: the only ones the game makes, behind one switch.
// CMake builds x11_connection.cpp and x11_window.cpp where it finds X11, and x11_absent.cpp's
// stand-ins where it does not (the Windows build): they answer as a desktop that needs none of it.
#pragma once

#include <string>

struct _XDisplay;
struct SDL_Window;
struct SDL_Rect;

// The X display connection's failures, each told as a line the player can act on rather than left
// to Xlib's default handlers (which print their own report and end the program).

// Why the X display NAME (DISPLAY's value; nullptr for unset) cannot serve the game, naming it: not
// a display name, no X server there, no such screen, too few colours. Empty when it can.
std::string X11DisplayProblem(const char* name);

// From now on a lost connection to the X server ends the program with exit code 1 and the line
// "cloudpop: lost the connection to the display NAME".
void ReportLostX11Connection();

// The X display connection behind the window, where it is on X11 (nullptr elsewhere).
_XDisplay* X11DisplayOf(SDL_Window* window);

// While one lives, X errors are noted instead of ending the program: for calls that may fail on
// the server's side (the renderer's creation), which are then treated as having failed.
class X11ErrorCatcher {
 public:
  explicit X11ErrorCatcher(_XDisplay* display);
  ~X11ErrorCatcher();
  X11ErrorCatcher(const X11ErrorCatcher&) = delete;
  X11ErrorCatcher& operator=(const X11ErrorCatcher&) = delete;

  // The first X error since the catcher was made, once the server has answered every request
  // sent so far ("" for none).
  std::string FirstError();

 private:
  _XDisplay* display_;
};

// The window on the desktop, for what only the window system tells or does.

// The desktop's scale on X11, as its toolkits are told it: GDK_SCALE where the player set one,
// else the X resource Xft.dpi that desktops set for their scale (96 dots an inch is 1). SDL's
// display DPI is left out: it comes from the monitor's reported size, which the desktop's own
// windows do not follow either. Elsewhere the desktop scales windows itself (Wayland, Windows): 1.
double DesktopScale(SDL_Window* window);

// Whether a window manager looks after the window: without one, windows stay where and as large as
// they are put. True off X11.
bool WindowManaged(SDL_Window* window);

// Places an X window directly, as only a window manager otherwise would. Nothing off X11.
void PlaceUnmanagedWindow(SDL_Window* window, const SDL_Rect& where);
