// click_flood: the X input a hostile environment can make, and a watch on what the game shows.
//   click_flood flood CLICKS   presses and releases the left button CLICKS times through XTest,
//                              as fast as the server takes them; prints "start MS", "sent N" at
//                              each 10,000 and "end MS" once the server has taken the last one
//   click_flood frames WINDOW  prints the time of each frame the window shows (a damage report
//                              of its contents), one line "MS" each, until killed
// MS: milliseconds of the system's monotonic clock, the same for every process.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

double NowMillis() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

int Flood(Display* display, long clicks) {
  int event, error, major, minor;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "click_flood: the display has no XTest\n");
    return 1;
  }
  std::printf("start %.1f\n", NowMillis());
  std::fflush(stdout);
  for (long i = 1; i <= clicks; ++i) {
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    if (i % 10000 == 0) {
      XSync(display, False);
      std::printf("sent %ld\n", i);
      std::fflush(stdout);
    }
  }
  XSync(display, False);
  std::printf("end %.1f\n", NowMillis());
  return 0;
}

int WatchFrames(Display* display, Window window) {
  int event, error;
  if (!XDamageQueryExtension(display, &event, &error)) {
    std::fprintf(stderr, "click_flood: the display has no DAMAGE\n");
    return 1;
  }
  // One report each time the contents go from unchanged to changed; taking the damage away at
  // once makes the next frame report again.
  Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
  XSync(display, False);
  for (;;) {
    XEvent next;
    XNextEvent(display, &next);
    if (next.type != event + XDamageNotify) continue;
    XDamageSubtract(display, damage, None, None);
    XFlush(display);
    std::printf("%.1f\n", NowMillis());
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool flood = argc == 3 && std::strcmp(argv[1], "flood") == 0;
  bool frames = argc == 3 && std::strcmp(argv[1], "frames") == 0;
  if (!flood && !frames) {
    std::fprintf(stderr, "usage: click_flood flood CLICKS | click_flood frames WINDOW\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "click_flood: cannot open the display\n");
    return 1;
  }
  if (flood) return Flood(display, std::strtol(argv[2], nullptr, 10));
  return WatchFrames(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
}
