// The X display connection's failures, each told in one line.
// A display that cannot serve, a lost connection, an X error while the renderer is made.
#include "x11_calls.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "core/message_text.h"

namespace {

// The name as it is where it is made only of what display names are made of, else quoted.
std::string NameForMessage(std::string_view name) {
  constexpr std::string_view kNameCharacters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.:-_/[]";
  bool plain = !name.empty() && name.size() <= 80 &&
               name.find_first_not_of(kNameCharacters) == std::string_view::npos;
  return plain ? std::string(name) : QuotedForMessage(name);
}

// SDL's renderers need a true-colour screen; an 8-bit one leaves them none to choose.
constexpr int kLeastDepth = 15;

// Connects as xcb_connect does. libxcb writes a server's reason for refusing the connection (no
// authorisation, say) straight to standard error; it is caught into `refusal` for the player's
// one line instead.
xcb_connection_t* Connect(const char* name, int& screenNumber, std::string& refusal) {
  int standardError = dup(STDERR_FILENO);
  std::FILE* caught = standardError >= 0 ? std::tmpfile() : nullptr;
  if (caught != nullptr) dup2(fileno(caught), STDERR_FILENO);
  xcb_connection_t* connection = xcb_connect(name, &screenNumber);
  int connectErrno = errno;
  if (caught != nullptr) {
    dup2(standardError, STDERR_FILENO);
    std::rewind(caught);
    char line[256] = "";
    if (std::fgets(line, sizeof line, caught) != nullptr) refusal = line;
    std::fclose(caught);
    while (!refusal.empty() &&
           (refusal.back() == '\n' || refusal.back() == '\r' || refusal.back() == ' ')) {
      refusal.pop_back();
    }
  }
  if (standardError >= 0) close(standardError);
  errno = connectErrno;
  return connection;
}

int LostConnection(Display* display) {
  WriteMessage("lost the connection to the display " + NameForMessage(DisplayString(display)));
  // Xlib would end the program itself once this returns.
  std::exit(1);
}

XErrorHandler previousHandler = nullptr;
bool errorCaught = false;
std::string caughtError;

int NoteError(Display* display, XErrorEvent* event) {
  if (!errorCaught) {
    char text[256] = "";
    XGetErrorText(display, event->error_code, text, sizeof text);
    caughtError = std::string(text) + " (request " + std::to_string(event->request_code) + "." +
                  std::to_string(event->minor_code) + ")";
    errorCaught = true;
  }
  return 0;
}

}  // namespace

std::string X11DisplayProblem(const char* name) {
  if (name == nullptr || name[0] == '\0') return "DISPLAY is not set";
  int screenNumber = 0;
  std::string refusal;
  errno = 0;
  xcb_connection_t* connection = Connect(name, screenNumber, refusal);
  bool noServer = errno == ECONNREFUSED || errno == ENOENT;
  int failure = xcb_connection_has_error(connection);
  std::string display = NameForMessage(name);
  std::string problem;
  if (failure == XCB_CONN_CLOSED_PARSE_ERR) {
    problem = QuotedForMessage(name) + " is not a display name (such as :0)";
  } else if (failure == XCB_CONN_CLOSED_INVALID_SCREEN) {
    problem = "the display " + display + " has no screen " + std::to_string(screenNumber);
  } else if (failure != 0 && !refusal.empty()) {
    problem =
        "the X server at " + display + " refused the connection: " + QuotedForMessage(refusal);
  } else if (failure != 0 && noServer) {
    problem = "no X server is running at " + display;
  } else if (failure != 0) {
    problem = "the X server at " + display + " cannot be reached";
  } else {
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screen.rem > 0; ++i) xcb_screen_next(&screen);
    int depth = screen.rem > 0 ? screen.data->root_depth : 0;
    if (depth < kLeastDepth) {
      problem = "the display " + display + " has " + std::to_string(depth) +
                "-bit colour; the game needs " + std::to_string(kLeastDepth) +
                "-bit colour or more";
    }
  }
  xcb_disconnect(connection);
  return problem;
}

void ReportLostX11Connection() { XSetIOErrorHandler(LostConnection); }

X11ErrorCatcher::X11ErrorCatcher(Display* display) : display_(display) {
  errorCaught = false;
  caughtError.clear();
  previousHandler = XSetErrorHandler(NoteError);
}

X11ErrorCatcher::~X11ErrorCatcher() {
  if (display_ != nullptr) XSync(display_, False);
  XSetErrorHandler(previousHandler);
}

std::string X11ErrorCatcher::FirstError() {
  if (display_ != nullptr) XSync(display_, False);
  return caughtError;
}
