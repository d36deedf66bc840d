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
#include "embedded_pictures.h"
#include "figures.h"
#include "game.h"
#include "heap_count.h"
#include "sdl/sdl_backend.h"

namespace {

constexpr int32_t kRedCount = 25;
constexpr int32_t kGreenCount = 18;
constexpr int32_t kBaseSpeed = 1;
constexpr int32_t kLevelNumber = 5;
// Out of reach, so that the level never ends mid-measurement.
constexpr int32_t kUnreachableTarget = INT32_MAX;
// Balloons spawn up to 400 pixels below the screen and rise 1 to 3 pixels a frame: these frames
// (and the briefing's one) are left out of the figures.
constexpr int kRiseFrames = 400;

// The measured frames: those after the briefing's and the rise.
std::vector<FrameRecord> Measured(const BenchBackend& bench) {
  const auto& frames = bench.Frames();
  return {frames.begin() + 1 + kRiseFrames, frames.end()};
}

std::vector<double> Micros(const std::vector<FrameRecord>& frames) {
  std::vector<double> micros;
  for (const FrameRecord& frame : frames) micros.push_back(frame.micros);
  return micros;
}

// Allocations beyond the one record of a newly fired shot.
void AllocationFigures(const char* prefix, const std::vector<FrameRecord>& frames) {
  long beyondShots = 0, shots = 0;
  std::vector<double> sdl;
  for (const FrameRecord& frame : frames) {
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
// the format, and with the blend mode, it chose for them): what the frame costs without the game
// and the platform layer.
class BareReplay {
 public:
  explicit BareReplay(SdlBackend& sdl) : sdl_(sdl) {}

  // Returns the frame's time in microseconds.
  double Frame(const BenchBackend& bench) {
    BenchClock::time_point start = BenchClock::now();
    SDL_Renderer* renderer = sdl_.Renderer();
    SDL_SetRenderDrawColor(renderer, bench.ClearRed(), bench.ClearGreen(), bench.ClearBlue(), 255);
    SDL_RenderClear(renderer);
    for (const SpriteDraw& draw : bench.FrameDraws()) {
      SDL_Texture* texture = sdl_.TextureHandle(draw.texture);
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

// Clicks alternate between green and red balloons in view (green hits raise the score, red ones
// lower it, which keeps the score-driven speed-up small), aimed where the balloon's hit box will
// be once the shot is live.
void AimAtBalloon(int& x, int& y) {
  static int turn = 0;
  ++turn;
  bool green = turn % 2 == 0;
  const TList<TBalloon>& balloons = green ? game.greenBalloons : game.redBalloons;
  for (size_t step = 0; step < balloons.Count(); ++step) {
    const TBalloon& balloon = balloons[(static_cast<size_t>(turn) + step) % balloons.Count()];
    if (balloon.y < 40.0f || balloon.y > 420.0f || balloon.speed < 0.0f) continue;
    x = static_cast<int>(balloon.x) + (green ? 40 : 30);
    y = static_cast<int>(balloon.y) + (green ? 60 : 40);
    return;
  }
  x = 400;
  y = 300;
}

void PlayLevelFive(BenchBackend& bench) {
  InstallBackend(&bench);
  game = GameState{};
  RegisterEmbeddedPictures();
  LoadImages();
  OpenScreen(game.screenWidth, game.screenHeight, 32, 85, 0);
  LoadFontStrip("incbin::images/font.png");
  try {
    PlayLevel(kRedCount, kGreenCount, kBaseSpeed, kLevelNumber, kUnreachableTarget);
  } catch (const ProgramQuit&) {
  }
}

int LogicBenchmark(int frames) {
  NullBackend nothing;
  BenchPlan plan;
  plan.framesToRun = 1 + kRiseFrames + frames;
  plan.aim = AimAtBalloon;
  BenchBackend bench(nothing, plan);
  PlayLevelFive(bench);
  std::vector<FrameRecord> measured = Measured(bench);
  std::vector<double> micros = Micros(measured);
  Figure("logic_frame_us_median", Median(micros));
  Figure("logic_frame_us_p99", Percentile(micros, 0.99));
  AllocationFigures("logic", measured);
  return 0;
}

int RenderBenchmark(int frames) {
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
  BenchBackend* benchAddress = nullptr;
  // Each measured frame is replayed bare right after the game presented it, so that both see
  // the same machine at the same moment.
  plan.betweenFrames = [&](int frame) {
    if (frame > 1 + kRiseFrames) bareMicros.push_back(bare.Frame(*benchAddress));
  };
  BenchBackend bench(sdl, plan);
  benchAddress = &bench;
  bareMicros.reserve(static_cast<size_t>(frames));
  PlayLevelFive(bench);

  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl.Renderer(), &info);
  std::printf("renderer %s on %s\n", info.name, SDL_GetCurrentVideoDriver());
  std::vector<FrameRecord> measured = Measured(bench);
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
