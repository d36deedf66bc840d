// The game's window as only the X window system tells or does it.
// The desktop's scale, whether a window manager is present, placing the window where none is.
#include <SDL.h>
// The window system's own calls, on X11 only (Windows' headers define names the game uses).
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "x11_calls.h"

namespace {

// SDL's window system information for the window, where the window is on X11.
bool X11InfoOf(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

Display* X11DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  return X11InfoOf(window, info) ? info.info.x11.display : nullptr;
}

double DesktopScale(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (X11InfoOf(window, info)) {
    if (const char* gdkScale = SDL_getenv("GDK_SCALE");
        gdkScale != nullptr && std::atoi(gdkScale) > 0) {
      return std::atoi(gdkScale);
    }
    const char* resources = XResourceManagerString(info.info.x11.display);
    const char* dpi = resources != nullptr ? std::strstr(resources, "Xft.dpi:") : nullptr;
    if (dpi != nullptr && (dpi == resources || dpi[-1] == '\n')) return std::atof(dpi + 8) / 96.0;
  }
  return 1.0;
}

bool WindowManaged(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info)) return true;
  Display* display = info.info.x11.display;
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* value = nullptr;
  Window root = DefaultRootWindow(display);
  XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                     &remaining, &value);
  if (value == nullptr) return false;
  Window manager = count == 1 ? *reinterpret_cast<Window*>(value) : None;
  XFree(value);
  // A window manager that has gone leaves its property behind, naming a window that no longer
  // exists.
  Window parent = None;
  Window* children = nullptr;
  unsigned childCount = 0;
  bool present = false;
  if (manager != None && XQueryTree(display, root, &root, &parent, &children, &childCount) != 0) {
    present = std::find(children, children + childCount, manager) != children + childCount;
    if (children != nullptr) XFree(children);
  }
  return present;
}

void PlaceUnmanagedWindow(SDL_Window* window, const SDL_Rect& where) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info)) return;
  XMoveResizeWindow(info.info.x11.display, info.info.x11.window, where.x, where.y,
                    static_cast<unsigned>(where.w), static_cast<unsigned>(where.h));
  XFlush(info.info.x11.display);
}
