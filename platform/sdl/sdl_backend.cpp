// The real backend: SDL2's window, renderer, events, clock and browser.
#include "sdl_backend.h"

#ifdef _WIN32
// The program's own main is its entry point, without SDL2main.
#define SDL_MAIN_HANDLED
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif
#include <SDL.h>
// The window system's own calls, on X11 only (Windows' headers define names the game uses).
#ifdef SDL_VIDEO_DRIVER_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include "x11_connection.h"
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "../message_text.h"
#include "../platform.h"
#include "../trace.h"

namespace {

// SDL keys the game could ask for, as Windows virtual-key codes.
int VirtualKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KEY_ENTER;
    case SDLK_ESCAPE:
      return KEY_ESCAPE;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    case SDLK_SPACE:
      return 32;
    case SDLK_LEFT:
      return 37;
    case SDLK_UP:
      return 38;
    case SDLK_RIGHT:
      return 39;
    case SDLK_DOWN:
      return 40;
    default:
      break;
  }
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
  return -1;
}

// The texture format every renderer here takes without converting: the software renderer's fast
// blitters work on it and OpenGL uploads it as BGRA. Pictures are RGBA bytes, converted once as
// each texture is made.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

// Events taken from SDL's queue at once, for the input queries to go through one by one.
constexpr size_t kEventsTakenAtOnce = 64;

// The picture's texels in a format of four bytes a texel.
std::vector<uint32_t> TexturePixels(const Picture& picture, Uint32 format) {
  std::vector<uint32_t> pixels(static_cast<size_t>(picture.width) * picture.height);
  SDL_ConvertPixels(picture.width, picture.height, SDL_PIXELFORMAT_RGBA32, picture.rgba.data(),
                    picture.width * 4, format, pixels.data(), picture.width * 4);
  return pixels;
}

// A cell of the texels scaled to width x height, into `scaled`, sampled as SDL's software renderer
// samples the nearest texel: in 16.16 fixed point, from half a step in.
void ScaleNearest(const std::vector<uint32_t>& texels, int pitch, const SDL_Rect& source, int width, int height,
                  std::vector<uint32_t>& scaled) {
  scaled.resize(static_cast<size_t>(width) * height);
  const int stepX = (source.w << 16) / width, stepY = (source.h << 16) / height;
  uint32_t* out = scaled.data();
  for (uint32_t y = 0, posY = stepY / 2; y < static_cast<uint32_t>(height); ++y, posY += stepY) {
    const uint32_t* row = &texels[static_cast<size_t>(source.y + (posY >> 16)) * pitch + source.x];
    for (uint32_t x = 0, posX = stepX / 2; x < static_cast<uint32_t>(width); ++x, posX += stepX) {
      *out++ = row[posX >> 16];
    }
  }
}

bool Opaque(const Picture& picture) {
  for (size_t i = 3; i < picture.rgba.size(); i += 4) {
    if (picture.rgba[i] != 255) return false;
  }
  return true;
}

// Set by SIGINT, SIGTERM and the window's close request. SDL's own queue drops events once full,
// as it is under a flood of input, so a close request must not rely on its quit event.
volatile std::sig_atomic_t quitRequested = 0;

int NoteQuitEvent(void*, SDL_Event* event) {
  // Called as each event is posted, before the queue can refuse it.
  if (event->type == SDL_QUIT) quitRequested = 1;
  return 1;
}


int MouseButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MOUSE_LEFT;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 3;
    default:
      return -1;
  }
}

// SDL's own renderer by its name, or -1.
int RenderDriverIndex(const char* name) {
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) return i;
  }
  return -1;
}

// Whether the machine has a device through which a GPU could draw OpenGL: Mesa's DRM devices,
// NVIDIA's own driver, or the host's GPU under WSL. Without one OpenGL can only be drawn by the
// processor, and loading it just to read its name would cost more memory than the whole game.
bool GpuDevicePresent() {
#ifdef __linux__
  std::error_code error;
  if (!std::filesystem::is_empty("/dev/dri", error) && !error) return true;
  return std::filesystem::exists("/dev/nvidiactl", error) || std::filesystem::exists("/dev/dxg", error);
#else
  return true;
#endif
}

// The OpenGL renderer's name for the context SDL's OpenGL renderer has made current.
std::string OpenGlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return "";
  // Declared here rather than through SDL_opengl.h, whose Windows headers define macros
  // (DrawState among them) that clash with the platform's own names.
  constexpr unsigned kGlRenderer = 0x1F01;
#ifdef _WIN32
  using GetString = const unsigned char*(__stdcall*)(unsigned);
#else
  using GetString = const unsigned char* (*)(unsigned);
#endif
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

// The desktop's scale on X11, as its toolkits are told it: GDK_SCALE where the player set one,
// else the X resource Xft.dpi that desktops set for their scale (96 dots an inch is 1). SDL's
// display DPI is left out: it comes from the monitor's reported size, which the desktop's own
// windows do not follow either. Elsewhere the desktop scales windows itself (Wayland, Windows).
double DesktopScale(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    if (const char* gdkScale = SDL_getenv("GDK_SCALE"); gdkScale != nullptr && std::atoi(gdkScale) > 0) {
      return std::atoi(gdkScale);
    }
    const char* resources = XResourceManagerString(info.info.x11.display);
    const char* dpi = resources != nullptr ? std::strstr(resources, "Xft.dpi:") : nullptr;
    if (dpi != nullptr && (dpi == resources || dpi[-1] == '\n')) return std::atof(dpi + 8) / 96.0;
  }
#else
  (void)window;
#endif
  return 1.0;
}

// Whether a window manager looks after the window: without one, windows stay where and as large as
// they are put.
bool WindowManaged(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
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
#else
  (void)window;
#endif
  return true;
}

#ifdef SDL_VIDEO_DRIVER_X11
// The X display connection behind the window, where it is on X11.
Display* X11DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) return info.info.x11.display;
  return nullptr;
}
#endif

// Set, and not empty: an empty variable is a common way of unsetting it.
bool Named(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value != nullptr && value[0] != '\0';
}

// Places an X window directly, as only a window manager otherwise would.
void PlaceUnmanagedWindow(SDL_Window* window, const SDL_Rect& where) {
#ifdef SDL_VIDEO_DRIVER_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    XMoveResizeWindow(info.info.x11.display, info.info.x11.window, where.x, where.y,
                      static_cast<unsigned>(where.w), static_cast<unsigned>(where.h));
    XFlush(info.info.x11.display);
  }
#else
  (void)window;
  (void)where;
#endif
}

}  // namespace

extern "C" void RequestQuit(int) { quitRequested = 1; }

bool SaysOutOfMemory(const char* sdlError) { return std::strcmp(sdlError, "Out of memory") == 0; }

bool SoftwareRasteriser(const std::string& openGlRenderer) {
  for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "GDI Generic"}) {
    if (openGlRenderer.find(name) != std::string::npos) return true;
  }
  return false;
}

SdlBackend::SdlBackend(SdlOptions options) : options_(options), taken_(kEventsTakenAtOnce) {}

SdlBackend::~SdlBackend() {
  SDL_DelEventWatch(WatchWindow, this);
  SDL_DelEventWatch(NoteQuitEvent, nullptr);
  for (const Texture& texture : textures_) SDL_DestroyTexture(texture.handle);
  DropScaledCells([](const ScaledCell&) { return true; });
  if (canvas_ != nullptr) SDL_DestroyTexture(canvas_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool SdlBackend::Start(std::string& error) {
  bool driverChosen = Named("SDL_VIDEODRIVER");
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
  // SDL would take an empty name as a choice.
  if (!driverChosen) unsetenv("SDL_VIDEODRIVER");
  // Without a desktop session SDL would try every driver, printing their complaints, and fall
  // back to drawing nowhere.
  if (!driverChosen && !Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY names one";
    return false;
  }
  if (!driverChosen && !Named("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
#ifdef SDL_VIDEO_DRIVER_X11
  // SDL says only that X11 is not available, or later that no renderer matches: the display is
  // tried here first, for a reason that names it.
  const char* videoDriver = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the variable, else the hint
  if (videoDriver != nullptr && std::strcmp(videoDriver, "x11") == 0) {
    error = X11DisplayProblem(SDL_getenv("DISPLAY"));
    if (!error.empty()) return false;
  }
#endif
  // Players expect Alt+Tab to leave a full-screen game as it was, not minimised.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // SDL would capture the pointer on each button press, a wait for the display server every time
  // (a quarter of a millisecond on X11, which a flood of clicks multiplies into seconds); the game
  // has no use for presses that leave its window.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // SIGINT and SIGTERM are the program's own (RunProgram): they must not become an event that a
  // full queue could drop.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
  if (started != 0) {
    error = SDL_GetError();
    return false;
  }
  // The headless drivers serve tests that ask for them by name, never a player.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driverChosen && driver != nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    error = "no display found";
    return false;
  }
  // Where the software renderer serves, its frames go to the window directly (shared memory on
  // X11) instead of through a hidden OpenGL texture, which costs several times the frame's drawing
  // where OpenGL itself is drawn in software. Wayland has no such way: SDL's texture serves there.
  if (driver == nullptr || std::strcmp(driver, "wayland") != 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_AddEventWatch(NoteQuitEvent, nullptr);
#ifdef SDL_VIDEO_DRIVER_X11
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) ReportLostX11Connection();
#endif
  return true;
}

void SdlBackend::OpenDisplay(const DisplayRequest& request) {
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
  if (request.icon != nullptr) {
    const Picture& icon = *request.icon;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(icon.rgba.data()), icon.width, icon.height, 32, icon.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (surface != nullptr) {
      SDL_SetWindowIcon(window_, surface);
      SDL_FreeSurface(surface);
    }
  }
  // On a scaled desktop the game's pixels would make a tiny window: it opens at the largest whole
  // multiple of the picture that fits the work area.
  if (DesktopScale(window_) > 1.0) {
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &area) == 0) {
      int multiple = std::max(1, std::min(area.w / width_, area.h / height_));
      SDL_SetWindowSize(window_, width_ * multiple, height_ * multiple);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  SDL_AddEventWatch(WatchWindow, this);
  fullScreen_ = request.fullScreen && !options_.windowed;
  if (fullScreen_) EnterFullScreen();

  // OpenGL drawn by the processor costs several times what SDL's software renderer does for the
  // same frames, in time, memory and start-up, so the software renderer draws on machines
  // without a GPU. SDL_RENDER_DRIVER still chooses any renderer.
  int software = RenderDriverIndex("software");
  bool rendererChosen = Named("SDL_RENDER_DRIVER");
  int first = rendererChosen || GpuDevicePresent() ? -1 : software;
  std::string failure;
  bool made = CreateRenderer(first, failure);
  if (made && !rendererChosen && first != software && SoftwareRasteriser(OpenGlRendererName(renderer_))) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    made = false;
  }
  // OpenGL fails where the software renderer need not: on a display without GLX, or with its
  // driver short of memory.
  if (!made && first != software) made = CreateRenderer(software, failure);
  if (!made) throw DisplayError(failure);
  // The game draws in its own pixels; a larger display shows them scaled to fit, letterboxed.
  SDL_RenderSetLogicalSize(renderer_, request.width, request.height);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // A GPU scales each sprite at no cost worth saving; the software renderer gets a canvas. It has
  // the window's own pixel format: what is blended onto it comes out as on the window, and
  // scaling it to the window is a plain stretch.
  SDL_RendererInfo info;
  softwareRenderer_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (softwareRenderer_) {
    for (Uint32 format : {SDL_GetWindowPixelFormat(window_), kTextureFormat}) {
      canvas_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width_, height_);
      if (canvas_ != nullptr) break;
    }
    if (canvas_ != nullptr) {
      SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeNearest);
    }
  }
  ChooseCanvas();
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
}

bool SdlBackend::CreateRenderer(int driver, std::string& failure) {
#ifdef SDL_VIDEO_DRIVER_X11
  // An OpenGL driver refused by the X server (short of memory, say) would otherwise end the
  // program in Xlib's default error handler.
  X11ErrorCatcher xErrors(X11DisplayOf(window_));
#endif
  renderer_ = SDL_CreateRenderer(window_, driver, SDL_RENDERER_PRESENTVSYNC);
  vsync_ = renderer_ != nullptr;
  // Some drivers refuse vertical sync; the software pacer serves then.
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, driver, 0);
  failure = renderer_ == nullptr ? SDL_GetError() : "";
#ifdef SDL_VIDEO_DRIVER_X11
  if (std::string xError = xErrors.FirstError(); !xError.empty()) {
    // A renderer made through an X error cannot be trusted to draw.
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    failure = "the X server refused the renderer: " + xError;
  }
#endif
  return renderer_ != nullptr;
}

void SdlBackend::ChooseCanvas() {
  DrawOnWindow();
  int w = 0, h = 0;
  bool sized = SDL_GetRendererOutputSize(renderer_, &w, &h) == 0;
  frameOnCanvas_ = canvas_ != nullptr && sized && (w != width_ || h != height_);
  drawnAtGameSize_ = softwareRenderer_ && (frameOnCanvas_ || (sized && w == width_ && h == height_));
}

void SdlBackend::DrawOnWindow() {
  if (!canvasTarget_) return;
  SDL_SetRenderTarget(renderer_, nullptr);
  canvasTarget_ = false;
}

void SdlBackend::DrawOnCanvas() {
  if (!frameOnCanvas_ || canvasTarget_) return;
  SDL_SetRenderTarget(renderer_, canvas_);
  canvasTarget_ = true;
}

void SdlBackend::EnterFullScreen() {
  // The window covers its monitor at the monitor's own mode, the picture letterboxed: the desktop
  // is never switched to another mode, so other windows keep their places and nothing is left to
  // restore, however the game ends.
  // Without a window manager nobody acts on a full-screen request (SDL would wait a tenth of a
  // second for one to, at every switch): the window is put over the monitor here instead.
  if (!WindowManaged(window_)) {
    SDL_Rect monitor;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &monitor) == 0) PlaceUnmanagedWindow(window_, monitor);
    return;
  }
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlBackend::ToggleFullScreen() {
  fullScreen_ = !fullScreen_;
  if (fullScreen_) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    EnterFullScreen();
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    if (!WindowManaged(window_)) PlaceUnmanagedWindow(window_, {windowed_.x, windowed_.y, windowed_.w, windowed_.h});
  }
  // The pointer stays on the same point of the picture while the window takes its new place.
  keepPointerUntil_ = Millis() + kKeepPointerMillis;
  KeepPointer();
}

void SdlBackend::KeepPointer() {
  DrawOnWindow();
  int windowX = 0, windowY = 0, left = 0, top = 0, screenX = 0, screenY = 0;
  SDL_RenderLogicalToWindow(renderer_, pointerX_ + 0.5f, pointerY_ + 0.5f, &windowX, &windowY);
  SDL_GetWindowPosition(window_, &left, &top);
  SDL_GetGlobalMouseState(&screenX, &screenY);
  if (screenX != left + windowX || screenY != top + windowY) SDL_WarpMouseGlobal(left + windowX, top + windowY);
}

int SdlBackend::WatchWindow(void* backend, SDL_Event* event) {
  auto* self = static_cast<SdlBackend*>(backend);
  if (event->type != SDL_WINDOWEVENT) return 0;
  switch (event->window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      if (!self->hidden_) self->hiddenPacer_.Start(self->Millis(), self->hz_);
      self->hidden_ = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_EXPOSED:
      self->hidden_ = false;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // SDL makes the window's pixels anew, the bars' among them, even at the size it had.
      self->barsCleared_ = {};
      break;
    default:
      break;
  }
  return 0;
}

Uint32 SdlBackend::TextureFormat(bool opaque) {
  // The software renderer copies an opaque picture in the window's format as whole rows; from
  // any other format it converts each texel.
  Uint32 windowFormat = SDL_GetWindowPixelFormat(window_);
  bool windowFormatFits = SDL_BYTESPERPIXEL(windowFormat) == 4 && !SDL_ISPIXELFORMAT_ALPHA(windowFormat) &&
                          !SDL_ISPIXELFORMAT_INDEXED(windowFormat);
  return softwareRenderer_ && opaque && windowFormatFits ? windowFormat : kTextureFormat;
}

SDL_Texture* SdlBackend::MakeTextureHandle(const Picture& picture, bool filtered, bool opaque) {
  Uint32 format = TextureFormat(opaque);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
  if (texture == nullptr) {
    // A picture the renderer cannot take is not drawn; a game without the memory for its
    // pictures cannot go on.
    if (SaysOutOfMemory(SDL_GetError())) throw std::bad_alloc();
    return nullptr;
  }
  SDL_UpdateTexture(texture, nullptr, TexturePixels(picture, format).data(), picture.width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return texture;
}

void SdlBackend::KeepTexels(Texture& texture, const Picture& picture) {
  texture.texels.clear();
  if (softwareRenderer_ && !texture.opaque && !texture.filtered) texture.texels = TexturePixels(picture, kTextureFormat);
}

int SdlBackend::CreateTexture(const Picture& picture, bool filtered) {
  bool opaque = Opaque(picture);
  SDL_Texture* handle = MakeTextureHandle(picture, filtered, opaque);
  if (handle == nullptr) return -1;
  textures_.push_back({handle, opaque, filtered, SDL_BLENDMODE_BLEND, picture.width, picture.height, {}});
  KeepTexels(textures_.back(), picture);
  return static_cast<int>(textures_.size()) - 1;
}

void SdlBackend::UpdateTexture(int texture, const Picture& picture) {
  if (texture < 0 || texture >= static_cast<int>(textures_.size())) return;
  Texture& updated = textures_[texture];
  bool opaque = Opaque(picture);
  Uint32 format = TextureFormat(opaque);
  if (format == TextureFormat(updated.opaque)) {
    SDL_UpdateTexture(updated.handle, nullptr, TexturePixels(picture, format).data(), picture.width * 4);
  } else if (SDL_Texture* handle = MakeTextureHandle(picture, updated.filtered, opaque)) {
    SDL_DestroyTexture(updated.handle);
    updated.handle = handle;
    updated.blendMode = SDL_BLENDMODE_BLEND;
  } else {
    return;
  }
  updated.opaque = opaque;
  KeepTexels(updated, picture);
  // Its scaled cells show the old texels.
  DropScaledCells([texture](const ScaledCell& cell) { return cell.texture == texture; });
}

void SdlBackend::DropScaledCells(const std::function<bool(const ScaledCell&)>& dropped) {
  for (ScaledCell& cell : scaledCells_) {
    if (cell.lastFrame < 0 || !dropped(cell)) continue;
    if (cell.handle != nullptr) {
      SDL_DestroyTexture(cell.handle);
      scaledCellPixels_ -= static_cast<int64_t>(cell.width) * cell.height;
    }
    cell.handle = nullptr;
    cell.lastFrame = -1;
  }
}

SDL_Texture* SdlBackend::ScaledCellHandle(int texture, const SDL_Rect& source, int width, int height) {
  const Texture& picture = textures_[texture];
  const SDL_Rect whole{0, 0, picture.width, picture.height};
  SDL_Rect within;
  bool cellInPicture = SDL_IntersectRect(&source, &whole, &within) && SDL_RectEquals(&within, &source);
  bool scaled = width > 0 && height > 0 && (width != source.w || height != source.h);
  if (picture.texels.empty() || !drawnAtGameSize_ || !cellInPicture || !scaled) return nullptr;
  ScaledCell wanted{texture, source.x, source.y, source.w, source.h, width, height, nullptr, frame_};
  auto same = [&](const ScaledCell& cell) {
    return cell.lastFrame >= 0 && cell.texture == texture && cell.x == source.x && cell.y == source.y &&
           cell.w == source.w && cell.h == source.h && cell.width == width && cell.height == height;
  };
  auto cell = std::find_if(scaledCells_.begin(), scaledCells_.end(), same);
  if (cell == scaledCells_.end()) {
    auto free = std::find_if(scaledCells_.begin(), scaledCells_.end(), [](const ScaledCell& c) { return c.lastFrame < 0; });
    if (free != scaledCells_.end()) {
      *free = wanted;
    } else {
      scaledCells_.push_back(wanted);
    }
    return nullptr;
  }
  const int64_t pixels = static_cast<int64_t>(width) * height;
  if (cell->handle == nullptr && cell->lastFrame < frame_ &&
      scaledCellPixels_ + pixels <= kScaledCellScreens * width_ * height_) {
    cell->handle = SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STATIC, width, height);
    if (cell->handle != nullptr) {
      scaledCellPixels_ += pixels;
      ScaleNearest(picture.texels, picture.width, source, width, height, scaledTexels_);
      SDL_UpdateTexture(cell->handle, nullptr, scaledTexels_.data(), width * 4);
      SDL_SetTextureBlendMode(cell->handle, SDL_BLENDMODE_BLEND);
    }
  }
  cell->lastFrame = frame_;
  return cell->handle;
}

void SdlBackend::Draw(const SpriteDraw& draw) {
  if (hidden_) return;
  if (draw.texture < 0 || draw.texture >= static_cast<int>(textures_.size())) return;
  DrawOnCanvas();
  Texture& texture = textures_[draw.texture];
  const DrawState& state = draw.state;
  // The mask blend's texture already holds only opaque and clear texels.
  uint8_t alpha = state.blend == BLEND_MASK ? 255 : state.alpha255;
  // An opaque picture at full alpha hides what lies below: copying it gives the same pixels as
  // blending it, at a fraction of the software renderer's cost.
  int blendMode = texture.opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (blendMode != texture.blendMode) {
    SDL_SetTextureBlendMode(texture.handle, static_cast<SDL_BlendMode>(blendMode));
    texture.blendMode = blendMode;
  }
  SDL_SetTextureAlphaMod(texture.handle, alpha);
  SDL_Rect source{draw.srcX, draw.srcY, draw.width, draw.height};
  // The handle lands at (x, y); the cell is scaled about it and turned clockwise about it.
  SDL_FRect target{draw.x - draw.handleX * state.scaleX, draw.y - draw.handleY * state.scaleY,
                   draw.width * state.scaleX, draw.height * state.scaleY};
  if (state.rotation == 0.0f) {
    // The software renderer takes a sprite's place and size in whole pixels, cut toward zero.
    int width = static_cast<int>(target.w), height = static_cast<int>(target.h);
    SDL_Texture* scaled =
        blendMode == SDL_BLENDMODE_BLEND ? ScaledCellHandle(draw.texture, source, width, height) : nullptr;
    if (scaled != nullptr) {
      SDL_SetTextureAlphaMod(scaled, alpha);
      SDL_FRect placed{target.x, target.y, static_cast<float>(width), static_cast<float>(height)};
      SDL_RenderCopyF(renderer_, scaled, nullptr, &placed);
      return;
    }
    SDL_RenderCopyF(renderer_, texture.handle, &source, &target);
    return;
  }
  SDL_FPoint centre{draw.handleX * state.scaleX, draw.handleY * state.scaleY};
  SDL_RenderCopyExF(renderer_, texture.handle, &source, &target, state.rotation, &centre,
                    SDL_FLIP_NONE);
}

void SdlBackend::Clear(uint8_t r, uint8_t g, uint8_t b) {
  clearRed_ = r;
  clearGreen_ = g;
  clearBlue_ = b;
  if (hidden_) return;
  DrawOnCanvas();
  SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
  SDL_RenderClear(renderer_);
}

void SdlBackend::Present(bool waitForSync) {
  if (hidden_) {
    // Nothing shows, so nothing is drawn or presented; a frame that would have waited for the
    // display's refresh sleeps for it instead.
    if (waitForSync) {
      int delay = hiddenPacer_.DelayBeforePresent(Millis());
      if (delay > 0) Sleep(delay);
    }
    return;
  }
  if (waitForSync != vsync_) {
    SDL_RenderSetVSync(renderer_, waitForSync ? 1 : 0);
    vsync_ = waitForSync;
  }
  if (frameOnCanvas_) {
    DrawOnWindow();
    // The window keeps its pixels between frames: the bars need clearing only once the window
    // has new ones or the clear colour has changed.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w != barsCleared_.w || h != barsCleared_.h || clearRed_ != barsCleared_.r ||
        clearGreen_ != barsCleared_.g || clearBlue_ != barsCleared_.b) {
      SDL_SetRenderDrawColor(renderer_, clearRed_, clearGreen_, clearBlue_, 255);
      SDL_RenderClear(renderer_);
      barsCleared_ = {w, h, clearRed_, clearGreen_, clearBlue_};
    }
    SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
  }
  SDL_RenderPresent(renderer_);
  // Scaled cells no longer drawn are not kept.
  DropScaledCells([this](const ScaledCell& cell) { return cell.lastFrame <= frame_ - kScaledCellFrames; });
  ++frame_;
  ChooseCanvas();
}

void SdlBackend::FrameBoundary(int, int32_t) {
  // A close request is honoured after every presented frame, even on screens that read no
  // input; the input events themselves stay queued for the game's next query.
  PumpEvents();
  if (quitRequested) throw ProgramQuit{};
  if (Millis() < keepPointerUntil_) KeepPointer();
}

int64_t SdlBackend::Millis() { return static_cast<int64_t>(SDL_GetTicks64()); }

void SdlBackend::Sleep(int milliseconds) { SDL_Delay(static_cast<Uint32>(milliseconds)); }

void SdlBackend::PumpEvents() {
  // Each ask costs a round of system calls, and the game asks for input many times a frame (a
  // level, once for each balloon): within the same millisecond the events already taken serve.
  int64_t now = Millis();
  if (now == lastPump_) return;
  lastPump_ = now;
  SDL_PumpEvents();
}

bool SdlBackend::NextInputEvent(InputEvent& event) {
  using Kind = InputEvent::Kind;
  // The display server is asked for events only once the batch taken before is used up, and at
  // most once a call: under a flood the events skipped below could otherwise keep one call going.
  if (nextTaken_ == takenCount_) {
    PumpEvents();
    int count = SDL_PeepEvents(taken_.data(), static_cast<int>(taken_.size()), SDL_GETEVENT,
                               SDL_FIRSTEVENT, SDL_LASTEVENT);
    takenCount_ = count > 0 ? static_cast<size_t>(count) : 0;
    nextTaken_ = 0;
  }
  if (quitRequested) {
    event = InputEvent{Kind::Quit};
    return true;
  }
  while (nextTaken_ < takenCount_) {
    const SDL_Event& sdl = taken_[nextTaken_++];
    switch (sdl.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (sdl.key.repeat != 0) break;
        bool down = sdl.type == SDL_KEYDOWN;
        int key = VirtualKey(sdl.key.keysym.sym);
        // Alt+Enter switches between full screen and a window; the game never sees that Enter.
        if (key == 13 && (sdl.key.keysym.mod & KMOD_ALT) != 0) {
          if (down) ToggleFullScreen();
          break;
        }
        if (key < 0) break;
        event = InputEvent{down ? Kind::KeyDown : Kind::KeyUp, key};
        return true;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int button = MouseButton(sdl.button.button);
        if (button < 0) break;
        event = InputEvent{sdl.type == SDL_MOUSEBUTTONDOWN ? Kind::ButtonDown : Kind::ButtonUp,
                           button};
        return true;
      }
      case SDL_MOUSEMOTION:
        // While the window takes its new place after Alt+Enter the pointer is held where it was.
        if (Millis() < keepPointerUntil_) break;
        // The renderer maps window pixels to game pixels; positions in the letterbox bars fall
        // outside, so they are pulled back to the nearest edge.
        pointerX_ = SDL_clamp(sdl.motion.x, 0, width_ - 1);
        pointerY_ = SDL_clamp(sdl.motion.y, 0, height_ - 1);
        event = InputEvent{Kind::Motion, 0, pointerX_, pointerY_};
        return true;
      case SDL_WINDOWEVENT:
        if (sdl.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          event = InputEvent{Kind::FocusLost};
          return true;
        }
        if (sdl.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          event = InputEvent{Kind::FocusGained};
          return true;
        }
        break;
      default:
        break;
    }
  }
  return false;
}

void SdlBackend::SetPointerVisible(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::WarpPointer(int x, int y) {
  if (window_ == nullptr || renderer_ == nullptr) return;
  DrawOnWindow();
  pointerX_ = x;
  pointerY_ = y;
  // From game pixels to window pixels through the renderer's letterbox scaling.
  int windowX = x, windowY = y;
  SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x), static_cast<float>(y), &windowX,
                            &windowY);
  SDL_WarpMouseInWindow(window_, windowX, windowY);
}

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

SDL_Renderer* SdlBackend::Renderer() { return renderer_; }

SDL_Texture* SdlBackend::TextureHandle(int texture) {
  if (texture < 0 || texture >= static_cast<int>(textures_.size())) return nullptr;
  return textures_[texture].handle;
}
