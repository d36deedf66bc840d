// The real SDL backend's input, window and console line, headless: SDL's offscreen video driver,
// with events pushed into SDL's queue as the window system would post them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform.h"
#include "sdl/sdl_backend.h"

namespace {

// Drives a real SdlBackend by queueing made-up SDL events and comparing what it translates them
// into, or what it does to its window, with fixed expectations. A fixture test calls Open first,
// because the push helpers stamp their events with the id of the window found there. Events then
// go in through the push helpers and come out through Read, which empties the queue, so each count
// covers just what was pushed since the last Read. The tests at the end leave the fixture aside
// and go through the program entry or an installed backend.
class SdlBackendTest : public ::testing::Test {
 protected:
  // A backend with its display open (full screen unless `windowed`), its start-up events read.
  void Open(bool windowed) {
    // Both variables must be set before Start and OpenDisplay, since SDL consults them when it
    // picks its video driver and renderer. The final 1 overrides values already in the
    // environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    backend_ = std::make_unique<SdlBackend>(SdlOptions{windowed});
    std::string error;
    ASSERT_TRUE(backend_->Start(error)) << error;
    backend_->OpenDisplay({"Cloudpop test", 800, 600, 85, true, nullptr});
    // Borrowed from the backend's renderer: the pointer is good only while backend_ lives.
    window_ = SDL_RenderGetWindow(backend_->Drawing().Renderer());
    ASSERT_NE(window_, nullptr);
    Read();
  }

  // SDL copies the event into its queue, so a local will do. It returns 1 only if the event was
  // queued; 0 means a filter dropped it.
  void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  void PushKey(bool down, SDL_Keycode key, Uint16 modifiers = KMOD_NONE, bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(window_);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    Push(event);
  }
  // A move to (x, y) in the window's own pixels.
  void PushMove(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(window_);
    event.motion.x = x;
    event.motion.y = y;
    Push(event);
  }
  void PushWindowEvent(SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window_);
    event.window.event = what;
    Push(event);
  }

  // Every event the backend hands the platform now.
  std::vector<InputEvent> Read() {
    std::vector<InputEvent> events;
    InputEvent event;
    while (backend_->NextInputEvent(event)) events.push_back(event);
    return events;
  }

  // The desktop full-screen flag includes the plain full-screen bit, so a non-zero result covers
  // both kinds of full screen.
  bool FullScreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }

  void TearDown() override { backend_.reset(); }

  std::unique_ptr<SdlBackend> backend_;
  SDL_Window* window_ = nullptr;
};

TEST_F(SdlBackendTest, KeysReachTheGameAsWindowsVirtualKeyCodes) {
  Open(true);
  const struct {
    SDL_Keycode sdl;
    int key;  // -1: the game never hears of it
  } kKeys[] = {
      {SDLK_RETURN, KEY_ENTER},
      {SDLK_KP_ENTER, KEY_ENTER},
      {SDLK_ESCAPE, KEY_ESCAPE},
      {SDLK_BACKSPACE, 8},
      {SDLK_TAB, 9},
      {SDLK_SPACE, 32},
      {SDLK_LEFT, 37},
      {SDLK_UP, 38},
      {SDLK_RIGHT, 39},
      {SDLK_DOWN, 40},
      {SDLK_0, '0'},
      {SDLK_9, '9'},
      {SDLK_a, 'A'},
      {SDLK_z, 'Z'},
      {SDLK_F1, 112},
      {SDLK_F12, 123},
      {SDLK_LSHIFT, -1},
      {SDLK_F13, -1},
      {SDLK_KP_5, -1},
  };
  for (const auto& key : kKeys) {
    SCOPED_TRACE(SDL_GetKeyName(key.sdl));
    PushKey(true, key.sdl);
    // Three events go in for each key but at most two may come out: the repeat must not look like
    // a second press.
    PushKey(true, key.sdl, KMOD_NONE, true);  // the system's auto-repeat
    PushKey(false, key.sdl);
    std::vector<InputEvent> events = Read();
    if (key.key < 0) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::KeyDown);
    EXPECT_EQ(events[0].code, key.key);
    EXPECT_EQ(events[1].kind, InputEvent::Kind::KeyUp);
    EXPECT_EQ(events[1].code, key.key);
  }
}

TEST_F(SdlBackendTest, ThePointerInTheLetterboxBarsIsHeldAtThePicturesNearestEdge) {
  Open(true);
  // 1000 x 600: the picture keeps its size, between bars 100 pixels wide at the left and right.
  SDL_SetWindowSize(window_, 1000, 600);
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  ASSERT_EQ(width, 1000);
  // Drops whatever the resize itself posted, so that each move below yields exactly one event.
  Read();
  // The expected x is the window's x less the 100-pixel bar, held within 0 to 799: 500 gives 400,
  // 50 gives -50 and so 0, 950 gives 850 and so 799. There are no bars above or below, so y is
  // only held within 0 to 599.
  const struct {
    int windowX, windowY;
    int x, y;  // in the game's pixels
  } kMoves[] = {
      {500, 300, 400, 300}, {100, 0, 0, 0},   {899, 599, 799, 599},  {50, 300, 0, 300},
      {950, 300, 799, 300}, {-40, -30, 0, 0}, {1200, 900, 799, 599},
  };
  for (const auto& move : kMoves) {
    SCOPED_TRACE("window pixel (" + std::to_string(move.windowX) + ", " +
                 std::to_string(move.windowY) + ")");
    PushMove(move.windowX, move.windowY);
    std::vector<InputEvent> events = Read();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::Motion);
    EXPECT_EQ(events[0].x, move.x);
    EXPECT_EQ(events[0].y, move.y);
  }
}

TEST_F(SdlBackendTest, FocusChangesReachThePlatform) {
  Open(true);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  std::vector<InputEvent> events = Read();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::FocusLost);
  EXPECT_EQ(events[1].kind, InputEvent::Kind::FocusGained);
}

TEST_F(SdlBackendTest, AltEnterSwitchesBetweenFullScreenAndTheWindowAndTheGameNeverSeesIt) {
  for (bool windowed : {false, true}) {
    SCOPED_TRACE(windowed ? "started windowed" : "started full screen");
    Open(windowed);
    EXPECT_EQ(FullScreen(), !windowed);
    for (int press = 1; press <= 2; ++press) {
      PushKey(true, SDLK_RETURN, KMOD_LALT);
      PushKey(false, SDLK_RETURN, KMOD_LALT);
      EXPECT_TRUE(Read().empty()) << "the game was given Alt+Enter";
      // The first press leaves the starting mode and the second returns to it. Started windowed,
      // full screen is expected after press 1 (true == true) but not after press 2 (true ==
      // false); started full screen, the reverse.
      EXPECT_EQ(FullScreen(), windowed == (press == 1)) << "after Alt+Enter " << press;
      if (!FullScreen()) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        EXPECT_EQ(std::pair(width, height), std::pair(800, 600))
            << "the window's size after Alt+Enter " << press;
      }
    }
    // Enter alone is the game's.
    PushKey(true, SDLK_RETURN);
    std::vector<InputEvent> events = Read();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, KEY_ENTER);
    // Ends this backend before the next round's Open, which would otherwise construct the new one
    // while the old still lived.
    backend_.reset();
  }
}

// The window's flags as the game's start-up leaves them, for a run of the program entry.
Uint32 openedWindowFlags = 0;
// Runs as the game inside RunProgram, where the test has no backend object to ask, so it finds the
// window by trying SDL's ids, which count up from 1. The flags are copied while the program is
// still running.
int OpenAndNoteTheWindow() {
  OpenScreen(800, 600, 32, 85, 0);
  for (Uint32 id = 1; id < 1000; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) {
      openedWindowFlags = SDL_GetWindowFlags(window);
      break;
    }
  }
  return 0;
}

TEST(SdlProgram, WindowedOpensAWindowAndFullScreenIsTheDefault) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  for (bool windowed : {false, true}) {
    SCOPED_TRACE(windowed ? "--windowed" : "no options");
    // Arrays rather than literals, because argv takes pointers to writable characters. The run
    // without options passes a count of 1, which leaves the option in the array but outside the
    // arguments.
    char program[] = "cloudpop", option[] = "--windowed";
    char* arguments[] = {program, option, nullptr};
    // Cleared so that the first run's flags cannot pass for the second's if no window is found.
    openedWindowFlags = 0;
    ASSERT_EQ(RunProgram(windowed ? 2 : 1, arguments, OpenAndNoteTheWindow), 0);
    ASSERT_NE(openedWindowFlags, 0u) << "no window was found";
    EXPECT_EQ((openedWindowFlags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0, !windowed);
  }
}

TEST(SdlProgram, TheConsoleLineEndsInCarriageReturnAndLineFeed) {
  // Standard output into a file for the line, then back.
  char path[] = "/tmp/cloudpop-console-XXXXXX";
  // Fills in the X's of path and creates the file, so path names the real file when it is read
  // back and removed.
  int file = mkstemp(path);
  ASSERT_GE(file, 0);
  // Test output still buffered would otherwise land in the file ahead of the line.
  std::fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  ASSERT_EQ(dup2(file, STDOUT_FILENO), STDOUT_FILENO);
  SdlBackend backend(SdlOptions{});
  InstallBackend(&backend);
  ConsoleLine("You are the best");
  // Pushes out anything still buffered while standard output is the file; after the next step it
  // would go to the original output instead.
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(file);
  // Binary mode keeps the carriage return and line feed as written, with no newline translation.
  std::ifstream written(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  std::remove(path);
  EXPECT_EQ(bytes, "You are the best\r\n");
}

}  // namespace
