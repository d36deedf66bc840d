// Level 5 played for the benchmarks, on whichever backend is given.
#include "level_five.h"

#include <cstdint>

#include "game.h"
#include "level_table.h"
#include "picture_catalogue.h"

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

void PlayLevelFive(Backend& played) {
  InstallBackend(&played);
  game = GameState{};
  LoadPicturesAndOpenDisplay();
  LoadFontStrip(pictures::kFont.location);
  try {
    const LevelRow& level = LevelRowOf(kLastLevel);
    // A target out of reach, so that the level never ends mid-measurement.
    PlayLevel(level.redCount, level.greenCount, level.baseSpeed, level.levelNumber, INT32_MAX);
  } catch (const ProgramQuit&) {
  }
}

std::vector<FrameTiming> Measured(const BenchBackend& bench) {
  const auto& frames = bench.Frames();
  return {frames.begin() + 1 + kRiseFrames, frames.end()};
}

std::vector<double> Micros(const std::vector<FrameTiming>& frames) {
  std::vector<double> micros;
  for (const FrameTiming& frame : frames) micros.push_back(frame.micros);
  return micros;
}
