// The game's window through SDL: made, switched between full screen and a window, followed.
#include "sdl_window.h"

#include <SDL.h>

#include <algorithm>

#include "sdl_drawing.h"
#include "x11_calls.h"

namespace {

int64_t Millis() { return static_cast<int64_t>(SDL_GetTicks64()); }

}  // namespace

SdlWindow::~SdlWindow() {
  SDL_DelEventWatch(WatchWindow, this);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void SdlWindow::Open(const DisplayRequest& request, bool windowed) {
  width_ = request.width;
  height_ = request.height;
  hz_ = request.hz;
  pointerX_ = width_ / 2;
  pointerY_ = height_ / 2;
  // The window opens on the desktop's main monitor; the player may resize it, and the picture is
  // letterboxed within whatever size it has.
  Uint32 windowFlags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow(request.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             request.width, request.height, windowFlags);
  if (window_ == nullptr) throw DisplayError(SDL_GetError());
  if (request.icon != nullptr) SetIcon(*request.icon);
  FitDesktopScale();
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  SDL_AddEventWatch(WatchWindow, this);
  fullScreen_ = request.fullScreen && !windowed;
  if (fullScreen_) EnterFullScreen();
}

void SdlWindow::SetIcon(const Picture& icon) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.rgba.data()), icon.width,
                                         icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface != nullptr) {
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }
}

void SdlWindow::FitDesktopScale() {
  // On a scaled desktop the game's pixels would make a tiny window: it opens at the largest whole
  // multiple of the picture that fits the work area.
  if (DesktopScale(window_) <= 1.0) return;
  SDL_Rect area;
  if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &area) == 0) {
    int multiple = std::max(1, std::min(area.w / width_, area.h / height_));
    SDL_SetWindowSize(window_, width_ * multiple, height_ * multiple);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

void SdlWindow::Show() {
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
}

int SdlWindow::HiddenFrameDelay() { return hiddenPacer_.DelayBeforePresent(Millis()); }

void SdlWindow::EnterFullScreen() {
  // The window covers its monitor at the monitor's own mode, the picture letterboxed: the desktop
  // is never switched to another mode, so other windows keep their places and nothing is left to
  // restore, however the game ends.
  // Without a window manager nobody acts on a full-screen request (SDL would wait a tenth of a
  // second for one to, at every switch): the window is put over the monitor here instead.
  if (!WindowManaged(window_)) {
    SDL_Rect monitor;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &monitor) == 0)
      PlaceUnmanagedWindow(window_, monitor);
    return;
  }
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::ToggleFullScreen(SdlDrawing& drawing) {
  fullScreen_ = !fullScreen_;
  if (fullScreen_) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    EnterFullScreen();
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    if (!WindowManaged(window_))
      PlaceUnmanagedWindow(window_, {windowed_.x, windowed_.y, windowed_.w, windowed_.h});
  }
  // The pointer stays on the same point of the picture while the window takes its new place.
  seen_ = {};  // so that the window's place is looked at anew
  keepPointerUntil_ = Millis() + kKeepPointerMillis;
  KeepPointer(drawing);
}

bool SdlWindow::HoldingPointer() const { return Millis() < keepPointerUntil_; }

void SdlWindow::KeepPointerWhilePlacing(SdlDrawing& drawing) {
  if (!HoldingPointer()) return;
  KeepPointer(drawing);
  // Once the window has its place the player's own motion moves the pointer again, at once.
  if (Placed()) keepPointerUntil_ = 0;
}

bool SdlWindow::Placed() {
  Place now{};
  SDL_GetWindowPosition(window_, &now.x, &now.y);
  SDL_GetWindowSize(window_, &now.w, &now.h);
  if (now != seen_) {
    seen_ = now;
    seenSince_ = Millis();
    return false;
  }
  // Its new size: its monitor's in full screen, else the window's own.
  SDL_Rect size{0, 0, windowed_.w, windowed_.h};
  if (fullScreen_) SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &size);
  return now.w == size.w && now.h == size.h && Millis() - seenSince_ >= kSettledMillis;
}

void SdlWindow::KeepPointer(SdlDrawing& drawing) {
  int windowX = 0, windowY = 0, left = 0, top = 0, screenX = 0, screenY = 0;
  drawing.GameToWindow(pointerX_ + 0.5f, pointerY_ + 0.5f, windowX, windowY);
  SDL_GetWindowPosition(window_, &left, &top);
  SDL_GetGlobalMouseState(&screenX, &screenY);
  if (screenX != left + windowX || screenY != top + windowY)
    SDL_WarpMouseGlobal(left + windowX, top + windowY);
}

SDL_Point SdlWindow::MovePointer(int x, int y) {
  // The renderer maps window pixels to game pixels; positions in the letterbox bars fall
  // outside, so they are pulled back to the nearest edge.
  pointerX_ = SDL_clamp(x, 0, width_ - 1);
  pointerY_ = SDL_clamp(y, 0, height_ - 1);
  return {pointerX_, pointerY_};
}

void SdlWindow::WarpPointer(int x, int y, SdlDrawing& drawing) {
  if (window_ == nullptr || !drawing.IsOpen()) return;
  pointerX_ = x;
  pointerY_ = y;
  // From game pixels to window pixels through the renderer's letterbox scaling.
  int windowX = x, windowY = y;
  drawing.GameToWindow(static_cast<float>(x), static_cast<float>(y), windowX, windowY);
  SDL_WarpMouseInWindow(window_, windowX, windowY);
}

int SdlWindow::WatchWindow(void* window, SDL_Event* event) {
  auto* self = static_cast<SdlWindow*>(window);
  if (event->type != SDL_WINDOWEVENT) return 0;
  switch (event->window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      if (!self->hidden_) self->hiddenPacer_.Start(Millis(), self->hz_);
      self->hidden_ = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_EXPOSED:
      self->hidden_ = false;
      break;
    default:
      break;
  }
  return 0;
}
