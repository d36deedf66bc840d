// SDL's video started for the game's display: the driver, SDL's hints, the window's class name.
#include "sdl_video.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/backend.h"
#include "x11_calls.h"

namespace {

// Whether `driver` (SDL's name for a video driver, maybe nullptr) is `name`.
bool DriverIs(const char* driver, const char* name) {
  return driver != nullptr && std::strcmp(driver, name) == 0;
}

// Steers SDL to the desktop's display where the player named no video driver; false with the
// reason when there is no display to start on.
bool ChooseVideoDriver(std::string& error) {
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
  if (!Named("SDL_VIDEODRIVER")) {
    // SDL would take an empty name as a choice.
    unsetenv("SDL_VIDEODRIVER");
    // Without a desktop session SDL would try every driver, printing their complaints, and fall
    // back to drawing nowhere.
    if (!Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) {
      error = "neither DISPLAY nor WAYLAND_DISPLAY names one";
      return false;
    }
    if (!Named("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
#endif
  // SDL says only that X11 is not available, or later that no renderer matches: the display is
  // tried here first, for a reason that names it.
  if (DriverIs(SDL_GetHint(SDL_HINT_VIDEODRIVER), "x11")) {  // the variable, else the hint
    error = X11DisplayProblem(SDL_getenv("DISPLAY"));
    if (!error.empty()) return false;
  }
  return true;
}

void SetHints() {
  // Players expect Alt+Tab to leave a full-screen game as it was, not minimised.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // SDL would capture the pointer on each button press, a wait for the display server every time
  // (a quarter of a millisecond on X11, which a flood of clicks multiplies into seconds); the game
  // has no use for presses that leave its window.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // SIGINT and SIGTERM are the program's own (RunProgram): they must not become an event that a
  // full queue could drop.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

// SDL_Init of the video, the events and the timer, with the window's class name.
int InitVideo() {
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
  // SDL names the window's class (X11) or application id (Wayland) from these as its video starts,
  // by default after the executable. They are set for that moment only, so that programs started
  // later (the browser) do not inherit them; a class the user set stays.
  std::vector<const char*> lent;
  for (const char* variable : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"}) {
    if (AppId().empty() || std::getenv(variable) != nullptr) continue;
    setenv(variable, AppId().c_str(), 1);
    lent.push_back(variable);
  }
#endif
  int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
  for (const char* variable : lent) unsetenv(variable);
#endif
  return started;
}

}  // namespace

bool Named(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value != nullptr && value[0] != '\0';
}

SdlVideo::~SdlVideo() { SDL_Quit(); }

bool SdlVideo::Start(std::string& error) {
  bool driverChosen = Named("SDL_VIDEODRIVER");
  if (!ChooseVideoDriver(error)) return false;
  SetHints();
  if (InitVideo() != 0) {
    error = SDL_GetError();
    return false;
  }
  // The headless drivers serve tests that ask for them by name, never a player.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driverChosen && (DriverIs(driver, "offscreen") || DriverIs(driver, "dummy"))) {
    error = "no display found";
    return false;
  }
  // Where the software renderer serves, its frames go to the window directly (shared memory on
  // X11) instead of through a hidden OpenGL texture, which costs several times the frame's drawing
  // where OpenGL itself is drawn in software. Wayland has no such way: SDL's texture serves there.
  if (!DriverIs(driver, "wayland")) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (DriverIs(driver, "x11")) ReportLostX11Connection();
  return true;
}
