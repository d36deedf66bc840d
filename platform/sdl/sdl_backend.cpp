// The real backend: SDL2's window, renderer, events, clock and browser, each through its own part.
#include "sdl_backend.h"

#include <SDL.h>

#include <cstdio>

SdlBackend::SdlBackend(SdlOptions options) : options_(options) {}

bool SdlBackend::Start(std::string& error) {
  if (!video_.Start(error)) return false;
  input_.NoteQuitRequests();
  input_.StartGamepads();
  return true;
}

void SdlBackend::OpenDisplay(const DisplayRequest& request) {
  window_.Open(request, options_.windowed);
  drawing_.Open(window_.Handle(), request.width, request.height);
  window_.Show();
}

int SdlBackend::CreateTexture(const Picture& picture, bool filtered) {
  return drawing_.CreateTexture(picture, filtered);
}

void SdlBackend::UpdateTexture(int texture, const Picture& picture) {
  drawing_.UpdateTexture(texture, picture);
}

void SdlBackend::Draw(const SpriteDraw& draw) {
  if (window_.Hidden()) return;
  drawing_.Draw(draw);
}

void SdlBackend::Clear(uint8_t r, uint8_t g, uint8_t b) {
  drawing_.SetClearColour(r, g, b);
  if (window_.Hidden()) return;
  drawing_.Clear();
}

void SdlBackend::Present(bool waitForSync) {
  if (window_.Hidden()) {
    // Nothing shows, so nothing is drawn or presented; a frame that would have waited for the
    // display's refresh sleeps for it instead.
    if (waitForSync) {
      int delay = window_.HiddenFrameDelay();
      if (delay > 0) Sleep(delay);
    }
    return;
  }
  drawing_.Present(waitForSync);
}

bool SdlBackend::PresentCanWait() { return drawing_.PresentCanWait(); }

void SdlBackend::FrameBoundary(int, int32_t) {
  // A close request is honoured after every presented frame, even on screens that read no
  // input; the input events themselves stay queued for the game's next query.
  input_.PumpEvents();
  if (input_.QuitRequested()) throw ProgramQuit{};
  window_.KeepPointerWhilePlacing(drawing_);
}

int64_t SdlBackend::Millis() { return static_cast<int64_t>(SDL_GetTicks64()); }

void SdlBackend::Sleep(int milliseconds) { SDL_Delay(static_cast<Uint32>(milliseconds)); }

bool SdlBackend::NextInputEvent(InputEvent& event) { return input_.Next(event); }

void SdlBackend::SetPointerVisible(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::WarpPointer(int x, int y) { window_.WarpPointer(x, y, drawing_); }

void SdlBackend::OpenUrl(const char* url) {
  // A burst of clicks on a link would start a browser for each: an address opens at most once a
  // second.
  int64_t now = Millis();
  auto [opened, first] = lastOpened_.try_emplace(url, now);
  if (!first) {
    if (now - opened->second < 1000) return;
    opened->second = now;
  }
  // SDL starts the desktop's opener directly (no shell) and does not wait for the browser.
  SDL_OpenURL(url);
}

void SdlBackend::WriteConsoleLine(const char* text) {
  std::fputs(text, stdout);
  std::fputs("\r\n", stdout);
  std::fflush(stdout);
}
