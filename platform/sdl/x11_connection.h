// The X display connection's failures, each told as a line the player can act on rather than left
// to Xlib's default handlers (which print their own report and end the program).
#pragma once

#include <string>

struct _XDisplay;

// Why the X display NAME (DISPLAY's value; nullptr for unset) cannot serve the game, naming it: not
// a display name, no X server there, no such screen, too few colours. Empty when it can.
std::string X11DisplayProblem(const char* name);

// From now on a lost connection to the X server ends the program with exit code 1 and the line
// "cloudpop: lost the connection to the display NAME".
void ReportLostX11Connection();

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
