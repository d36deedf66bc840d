// The renderer chosen for the game's window.
// The GPU probe, the check for OpenGL drawn by the processor, the fallback to SDL's own renderer.
#include "sdl_renderer_choice.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/backend.h"
#include "sdl_video.h"
#include "x11_calls.h"

namespace {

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
  return std::filesystem::exists("/dev/nvidiactl", error) ||
         std::filesystem::exists("/dev/dxg", error);
#else
  return true;
#endif
}

// The OpenGL renderer's name for the context SDL's OpenGL renderer has made current.
std::string OpenGlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
    return "";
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

// The window's renderer made with SDL's renderer `driver` (-1: SDL's choice); a null renderer
// and the reason in `failure` when it cannot be.
ChosenRenderer CreateRenderer(SDL_Window* window, int driver, std::string& failure) {
  // An OpenGL driver refused by the X server (short of memory, say) would otherwise end the
  // program in Xlib's default error handler.
  X11ErrorCatcher xErrors(X11DisplayOf(window));
  SDL_Renderer* renderer = SDL_CreateRenderer(window, driver, SDL_RENDERER_PRESENTVSYNC);
  bool vsync = renderer != nullptr;
  // Some drivers refuse vertical sync; the software pacer serves then.
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, driver, 0);
  failure = renderer == nullptr ? SDL_GetError() : "";
  if (std::string xError = xErrors.FirstError(); !xError.empty()) {
    // A renderer made through an X error cannot be trusted to draw.
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    failure = "the X server refused the renderer: " + xError;
  }
  return {renderer, vsync};
}

}  // namespace

bool SoftwareRasteriser(const std::string& openGlRenderer) {
  for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "GDI Generic"}) {
    if (openGlRenderer.find(name) != std::string::npos) return true;
  }
  return false;
}

ChosenRenderer ChooseRenderer(SDL_Window* window) {
  // OpenGL drawn by the processor costs several times what SDL's software renderer does for the
  // same frames, in time, memory and start-up, so the software renderer draws on machines
  // without a GPU. SDL_RENDER_DRIVER still chooses any renderer.
  int software = RenderDriverIndex("software");
  bool rendererChosen = Named("SDL_RENDER_DRIVER");
  int first = rendererChosen || GpuDevicePresent() ? -1 : software;
  std::string failure;
  ChosenRenderer made = CreateRenderer(window, first, failure);
  if (made.renderer != nullptr && !rendererChosen && first != software &&
      SoftwareRasteriser(OpenGlRendererName(made.renderer))) {
    SDL_DestroyRenderer(made.renderer);
    made.renderer = nullptr;
  }
  // OpenGL fails where the software renderer need not: on a display without GLX, or with its
  // driver short of memory.
  if (made.renderer == nullptr && first != software)
    made = CreateRenderer(window, software, failure);
  if (made.renderer == nullptr) throw DisplayError(failure);
  return made;
}
