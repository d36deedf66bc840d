// Stand-ins for the X window system's calls, where the game is built without X11.
// They answer as a desktop that scales and places windows itself and has no X display to check.
#include "x11_calls.h"

std::string X11DisplayProblem(const char*) { return ""; }

void ReportLostX11Connection() {}

_XDisplay* X11DisplayOf(SDL_Window*) { return nullptr; }

X11ErrorCatcher::X11ErrorCatcher(_XDisplay* display) : display_(display) {}

X11ErrorCatcher::~X11ErrorCatcher() = default;

std::string X11ErrorCatcher::FirstError() { return ""; }

double DesktopScale(SDL_Window*) { return 1.0; }

bool WindowManaged(SDL_Window*) { return true; }

void PlaceUnmanagedWindow(SDL_Window*, const SDL_Rect&) {}
