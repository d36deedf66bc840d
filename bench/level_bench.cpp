// Level 5 (25 red and 18 green balloons) with a click on a balloon every 100 ms: the game's work
// per frame with drawing recorded but not rasterised, and the frame drawn by the real SDL
// renderer side by side with a bare replay of the same draws straight onto SDL_Renderer.
#include "level_bench.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_backend.h"
#include "figures.h"
#include "game.h"
#include "level_five.h"
#include "sdl/sdl_backend.h"
#include "sdl_allocations.h"

namespace {

// Allocations beyond the one record of a newly fired shot.
void AllocationFigures(const char* prefix, const std::vector<FrameTiming>& frames) {
  long beyondShots = 0, shots = 0;
  std::vector<double> sdl;
  for (const FrameTiming& frame : frames) {
    long expected = frame.clickBefore ? 1 : 0;
    shots += expected;
    beyondShots += frame.allocations > expected ? frame.allocations - expected : 0;
    sdl.push_back(static_cast<double>(frame.sdlAllocations));
  }
  std::string name(prefix);
  Figure((name + "_frames").c_str(), static_cast<double>(frames.size()));
  Figure((name + "_shots_fired").c_str(), static_cast<double>(shots));
  Figure((name + "_allocs_beyond_shots_per_frame").c_str(),
         static_cast<double>(beyondShots) / static_cast<double>(frames.size()));
  Figure((name + "_sdl_allocs_per_frame").c_str(), Median(sdl));
}

// The draws of a frame sent straight to SDL_Renderer, onto the textures the platform made (in
// the format, and with the blend mode, it chose for them), as a bare SDL program draws a frame of
// 800 x 600 in a window of any size: SDL's logical size letterboxes it, each sprite scaled to the
// window by SDL. What the frame costs without the game and the platform layer, and without what
// the platform saves (the scaled sprites kept from frame to frame, the canvas scaled once to a
// larger window, the clears nothing shows), so the platform's frame may cost less.
class BareReplay {
 public:
  explicit BareReplay(SdlBackend& sdl) : sdl_(sdl) {}

  // Returns the frame's time in microseconds.
  double Frame(const BenchBackend& bench) {
    BenchClock::time_point start = BenchClock::now();
    SDL_Renderer* renderer = sdl_.Drawing().Renderer();
    SDL_SetRenderDrawColor(renderer, bench.ClearRed(), bench.ClearGreen(), bench.ClearBlue(), 255);
    SDL_RenderClear(renderer);
    for (const SpriteDraw& draw : bench.FrameDraws()) {
      SDL_Texture* texture = sdl_.Drawing().TextureHandle(draw.texture);
      float scaleX = draw.state.scaleX, scaleY = draw.state.scaleY;
      SDL_Rect source{draw.srcX, draw.srcY, draw.width, draw.height};
      SDL_FRect target{draw.x - draw.handleX * scaleX, draw.y - draw.handleY * scaleY,
                       draw.width * scaleX, draw.height * scaleY};
      SDL_SetTextureAlphaMod(texture, draw.state.alpha255);
      if (draw.state.rotation == 0.0f) {
        SDL_RenderCopyF(renderer, texture, &source, &target);
      } else {
        SDL_FPoint centre{draw.handleX * scaleX, draw.handleY * scaleY};
        SDL_RenderCopyExF(renderer, texture, &source, &target, draw.state.rotation, &centre,
                          SDL_FLIP_NONE);
      }
    }
    SDL_RenderPresent(renderer);
    return std::chrono::duration<double, std::micro>(BenchClock::now() - start).count();
  }

 private:
  SdlBackend& sdl_;
};

}  // namespace

int LogicBenchmark(int frames) {
  NullBackend nothing;
  BenchPlan plan;
  plan.framesToRun = 1 + kRiseFrames + frames;
  plan.aim = AimAtBalloon;
  BenchBackend bench(nothing, plan);
  PlayLevelFive(bench);
  std::vector<FrameTiming> measured = Measured(bench);
  std::vector<double> micros = Micros(measured);
  Figure("logic_frame_us_median", Median(micros));
  Figure("logic_frame_us_p99", Percentile(micros, 0.99));
  AllocationFigures("logic", measured);
  return 0;
}

int RenderBenchmark(int frames, int windowWidth, int windowHeight) {
  // Headless unless the caller chose a video driver (the X server of run_benchmarks.sh, say).
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  CountSdlAllocations();
  SdlBackend sdl(SdlOptions{true});
  std::string error;
  if (!sdl.Start(error)) {
    std::fprintf(stderr, "cloudpop-bench: cannot start SDL: %s\n", error.c_str());
    return 1;
  }
  std::vector<double> bareMicros;
  BareReplay bare(sdl);
  BenchPlan plan;
  plan.framesToRun = 1 + kRiseFrames + frames;
  plan.aim = AimAtBalloon;
  plan.sdlAllocations = SdlAllocations;
  BenchBackend* benchAddress = nullptr;
  // Each measured frame is replayed bare right after the game presented it, so that both see
  // the same machine at the same moment.
  plan.betweenFrames = [&](int frame) {
    // The window takes its size once the display is open, long before the frames measured.
    if (frame == 0)
      SDL_SetWindowSize(SDL_RenderGetWindow(sdl.Drawing().Renderer()), windowWidth, windowHeight);
    if (frame > 1 + kRiseFrames) bareMicros.push_back(bare.Frame(*benchAddress));
  };
  BenchBackend bench(sdl, plan);
  benchAddress = &bench;
  bareMicros.reserve(static_cast<size_t>(frames));
  PlayLevelFive(bench);

  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl.Drawing().Renderer(), &info);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(sdl.Drawing().Renderer(), &width, &height);
  std::printf("renderer %s on %s, %d x %d\n", info.name, SDL_GetCurrentVideoDriver(), width,
              height);
  std::vector<FrameTiming> measured = Measured(bench);
  std::vector<double> micros = Micros(measured);
  double gameMedian = Median(micros), bareMedian = Median(bareMicros);
  Figure("render_frame_us_median", gameMedian);
  Figure("render_frame_us_p99", Percentile(micros, 0.99));
  Figure("render_bare_us_median", bareMedian);
  Figure("render_bare_us_p99", Percentile(bareMicros, 0.99));
  Figure("render_overhead_ratio", gameMedian / bareMedian);
  AllocationFigures("render", measured);
  return 0;
}
