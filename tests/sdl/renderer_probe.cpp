// Opens the game's display as the game does (an 800 x 600 window) and prints what was made:
//   renderer NAME             SDL's renderer
//   opengl NAME               GL_RENDERER, where that renderer is OpenGL ("-" otherwise)
//   drawn_by_processor 0|1    whether that OpenGL counts as drawn by the processor
//   opengl_driver_loaded 0|1  whether an OpenGL driver was loaded into the process at all
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "sdl/sdl_backend.h"
#include "sdl/sdl_renderer_choice.h"

namespace {

bool OpenGlDriverLoaded() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    for (const char* driver : {"_dri.so", "libgallium", "libLLVM"}) {
      if (line.find(driver) != std::string::npos) return true;
    }
  }
  return false;
}

}  // namespace

int main() {
  SdlBackend backend(SdlOptions{true});
  std::string error;
  if (!backend.Start(error)) {
    std::fprintf(stderr, "renderer_probe: %s\n", error.c_str());
    return 1;
  }
  try {
    backend.OpenDisplay({"renderer probe", 800, 600, 85, false, nullptr});
  } catch (const DisplayError& failure) {
    std::fprintf(stderr, "renderer_probe: %s\n", failure.what());
    return 1;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(backend.Drawing().Renderer(), &info);
  std::string openGl = "-";
  if (std::string(info.name) == "opengl") {
    auto getString =
        reinterpret_cast<const GLubyte*(APIENTRY*)(GLenum)>(SDL_GL_GetProcAddress("glGetString"));
    openGl = reinterpret_cast<const char*>(getString(GL_RENDERER));
  }
  std::printf("renderer %s\nopengl %s\ndrawn_by_processor %d\nopengl_driver_loaded %d\n", info.name,
              openGl.c_str(), SoftwareRasteriser(openGl) ? 1 : 0, OpenGlDriverLoaded() ? 1 : 0);
  return 0;
}
