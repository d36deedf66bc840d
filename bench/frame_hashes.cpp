// cloudpop-frame-hashes: a recording replayed through the real SDL backend (offscreen, SDL's
// software renderer) in a window of the size asked for, printing a hash of each frame the window
// shows. Two builds' lists compared tell whether a change to the drawing left every pixel of
// every frame as it was: the splash, the menus, the levels with their shots, the letterbox bars.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/forwarding_backend.h"
#include "game.h"
#include "sdl/sdl_backend.h"
#include "sessions/run_files.h"

namespace {

const char kUsage[] = "usage: cloudpop-frame-hashes RECORDING WIDTH HEIGHT\n";

// The window's pixels after each presented frame, hashed (FNV-1a over its pixels, one at a time);
// the window takes its size once the display is open.
class FrameHashes : public ForwardingBackend {
 public:
  FrameHashes(SdlBackend& sdl, int width, int height)
      : ForwardingBackend(sdl), sdl_(sdl), width_(width), height_(height) {}

  // Vertical sync changes when a frame shows, not what it shows; SDL's software renderer would
  // sleep for each.
  void Present(bool) override { Inner().Present(false); }

  void FrameBoundary(int frame, int32_t clockWhileDrawn) override {
    Inner().FrameBoundary(frame, clockWhileDrawn);
    SDL_Window* window = SDL_RenderGetWindow(sdl_.Drawing().Renderer());
    if (frame == 0) {
      SDL_SetWindowSize(window, width_, height_);
      return;
    }
    const SDL_Surface* shown = SDL_GetWindowSurface(window);
    const int bytesPerPixel = shown->format->BytesPerPixel;  // at most 4
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < shown->h; ++y) {
      const auto* row = static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch;
      for (int x = 0; x < shown->w; ++x) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, row + x * bytesPerPixel, bytesPerPixel);
        hash = (hash ^ pixel) * 1099511628211ull;
      }
    }
    std::printf("frame %d %dx%d %016llx\n", frame, shown->w, shown->h,
                static_cast<unsigned long long>(hash));
  }

 private:
  SdlBackend& sdl_;
  int width_, height_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::atoi(argv[2]) <= 0 || std::atoi(argv[3]) <= 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  RunFiles files;
  RunFilePaths paths;
  paths.replay = argv[1];
  if (int opened = files.Open(paths); opened != 0) return opened;
  SdlBackend sdl(SdlOptions{true});
  std::string error;
  if (!sdl.Start(error)) {
    std::fprintf(stderr, "cloudpop-frame-hashes: cannot start SDL: %s\n", error.c_str());
    return 1;
  }
  FrameHashes hashes(sdl, std::atoi(argv[2]), std::atoi(argv[3]));
  return files.Play(hashes, false, nullptr, [](Backend& top) { return RunGame(top, StartGame); });
}
