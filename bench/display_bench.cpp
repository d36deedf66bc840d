// The real game on a real display (an X server): the time from process start to the display
// open and to the first presented frame, and the intervals between presented frames under the
// platform's pacing.
#include "display_bench.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>

#include "bench_backend.h"
#include "core/message_text.h"
#include "figures.h"
#include "game.h"
#include "level_five.h"
#include "sdl/sdl_backend.h"
#include "sessions/run_files.h"

#include <SDL.h>

extern char** environ;

namespace {

constexpr double kFrameMillis = 1000.0 / 85.0;
constexpr int kPacedFrames = 850;

long long Nanoseconds(BenchClock::time_point when) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
}

bool StartSdl(SdlBackend& sdl) {
  std::string error;
  if (sdl.Start(error)) return true;
  std::fprintf(stderr, "cloudpop-bench: cannot start SDL: %s\n", error.c_str());
  return false;
}

}  // namespace

int StartupChild(bool windowed) {
  // The real game's start, as a player starts it, ended once its first frame (the splash's) is
  // shown.
  BenchClock::time_point entered = BenchClock::now();
  SdlBackend sdl(SdlOptions{windowed});
  if (!StartSdl(sdl)) return 1;
  BenchClock::time_point videoStarted = BenchClock::now();
  BenchPlan plan;
  plan.virtualClock = false;
  plan.clickIntervalMs = 0;
  plan.framesToRun = 1;
  BenchBackend bench(sdl, plan);
  InstallBackend(&bench);
  try {
    StartGame();
  } catch (const ProgramQuit&) {
  }
  std::printf(
      "entered %lld\nvideo_started %lld\ndisplay_requested %lld\ndisplay_open %lld\n"
      "first_present %lld\nscreen_open %lld\nfirst_picture %lld\n",
      Nanoseconds(entered), Nanoseconds(videoStarted), Nanoseconds(bench.DisplayRequestedAt()),
      Nanoseconds(bench.DisplayOpenedAt()), Nanoseconds(bench.FirstPresentAt()),
      Nanoseconds(bench.ScreenOpenedAt()), Nanoseconds(bench.FirstPictureAt()));
  return 0;
}

int StartupBenchmark(const char* self, int runs, bool windowed) {
  constexpr const char* kStages[] = {"entered",      "video_started", "display_requested",
                                     "display_open", "first_present", "screen_open",
                                     "first_picture"};
  constexpr int kStageCount = std::size(kStages);
  std::vector<double> sinceSpawn[kStageCount];
  for (int run = 0; run < runs; ++run) {
    int out[2];
    if (pipe(out) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char mode[] = "startup-child";
    char windowedMode[] = "startup-child-windowed";
    char* argv[] = {const_cast<char*>(self), windowed ? windowedMode : mode, nullptr};
    pid_t child = 0;
    long long spawnedAt = Nanoseconds(BenchClock::now());
    if (posix_spawn(&child, self, &actions, nullptr, argv, environ) != 0) return 1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    bool complete = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::istringstream lines(text);
    for (int stage = 0; stage < kStageCount && complete; ++stage) {
      std::string name;
      long long at = 0;
      complete = (lines >> name >> at) && name == kStages[stage];
      sinceSpawn[stage].push_back(static_cast<double>(at - spawnedAt) / 1e6);
    }
    if (!complete) {
      std::fprintf(stderr, "cloudpop-bench: the start-up run failed: %s\n", text.c_str());
      return 1;
    }
  }
  for (int stage = 0; stage < kStageCount; ++stage) {
    Figure(("startup_" + std::string(kStages[stage]) + "_ms_median").c_str(),
           Median(sinceSpawn[stage]));
  }
  return 0;
}

int PacingBenchmark(bool recording) {
  // Level 5 on the real display and clock; the briefing's frame and a settling second are left
  // out, then 850 presented frames are timed. A late frame (one the pacer presented without
  // waiting) is not made up, so the time it lost is also shown taken out of the drift. With
  // `recording`, the session is recorded as `cloudpop --record` records it (into a temporary
  // file), the bench's clicks with it.
  SdlBackend sdl(SdlOptions{});
  if (!StartSdl(sdl)) return 1;
  constexpr int kSettlingFrames = 85;
  BenchPlan plan;
  plan.virtualClock = false;
  plan.framesToRun = 1 + kSettlingFrames + kPacedFrames;
  plan.aim = AimAtBalloon;
  BenchBackend bench(sdl, plan);
  char recordPath[] = "/tmp/cloudpop-bench-recording-XXXXXX";
  if (recording) {
    int file = mkstemp(recordPath);
    if (file < 0) {
      std::perror("cloudpop-bench: a temporary recording");
      return 1;
    }
    close(file);
  }
  {
    SetProgramName("cloudpop-bench");
    RunFiles files;
    RunFilePaths paths;
    paths.record = recording ? recordPath : nullptr;
    if (files.Open(paths) != 0) return 1;
    files.Play(bench, true, nullptr, [](Backend& played) {
      PlayLevelFive(played);
      return RunOutcome::Ended;
    });
  }
  if (recording) unlink(recordPath);

  const auto& frames = bench.Frames();
  const size_t first = frames.size() - 1 - kPacedFrames;
  auto millisBetween = [&](size_t from, size_t to) {
    return std::chrono::duration<double, std::milli>(frames[to].presentedAt -
                                                     frames[from].presentedAt)
        .count();
  };
  std::vector<double> intervals, presents, oversleeps;
  // Each late frame starts the schedule again; what it lost is how far past the schedule before
  // it it was presented.
  double lost = 0.0;
  int late = 0;
  size_t scheduleStart = first;
  for (size_t i = first + 1; i < frames.size(); ++i) {
    intervals.push_back(millisBetween(i - 1, i));
    presents.push_back(frames[i].presentMillis);
    oversleeps.push_back(frames[i].oversleptMillis);
    if (!frames[i].slept) {
      ++late;
      lost +=
          millisBetween(scheduleStart, i) - static_cast<double>(i - scheduleStart) * kFrameMillis;
      scheduleStart = i;
    }
  }
  double total = millisBetween(first, frames.size() - 1);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl.Drawing().Renderer(), &info);
  std::printf("renderer %s on %s\n", info.name, SDL_GetCurrentVideoDriver());
  Figure("pacing_interval_ms_median", Median(intervals));
  Figure("pacing_interval_ms_p99", Percentile(intervals, 0.99));
  Figure("pacing_interval_ms_max", Percentile(intervals, 1.0));
  Figure("pacing_late_frames", late);
  // Where the intervals' spread comes from: the presents themselves, and sleeps that overrun.
  Figure("pacing_present_ms_median", Median(presents));
  Figure("pacing_present_ms_p99", Percentile(presents, 0.99));
  Figure("pacing_oversleep_ms_median", Median(oversleeps));
  Figure("pacing_oversleep_ms_p99", Percentile(oversleeps, 0.99));
  Figure("pacing_drift_ms", total - kPacedFrames * kFrameMillis);
  Figure("pacing_late_lost_ms", lost);
  Figure("pacing_drift_on_time_ms", total - lost - kPacedFrames * kFrameMillis);
  return 0;
}

int CpuBenchmark(bool minimised) {
  // Level 5 as a player runs it: full screen on the real display and clock, with the renderer the
  // game chooses. The process's processor time (every thread) over five seconds of play, as a
  // share of one core; minimised (a window manager must be running to minimise it), the same once
  // the window has been minimised for a second.
  SdlBackend sdl(SdlOptions{});
  if (!StartSdl(sdl)) return 1;
  constexpr int kSettlingFrames = 85;
  constexpr int kMeasuredFrames = 5 * 85;
  BenchPlan plan;
  plan.virtualClock = false;
  plan.framesToRun = 1 + 2 * kSettlingFrames + kMeasuredFrames;
  plan.aim = AimAtBalloon;
  auto processorSeconds = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  };
  double processorAtStart = 0.0;
  BenchClock::time_point start;
  plan.betweenFrames = [&](int frame) {
    if (frame == 1 + kSettlingFrames && minimised)
      SDL_MinimizeWindow(SDL_RenderGetWindow(sdl.Drawing().Renderer()));
    if (frame == 1 + 2 * kSettlingFrames) {
      processorAtStart = processorSeconds();
      start = BenchClock::now();
    }
  };
  BenchBackend bench(sdl, plan);
  PlayLevelFive(bench);
  double wall = std::chrono::duration<double>(BenchClock::now() - start).count();
  double share = 100.0 * (processorSeconds() - processorAtStart) / wall;
  SDL_Window* window = SDL_RenderGetWindow(sdl.Drawing().Renderer());
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl.Drawing().Renderer(), &info);
  std::printf("renderer %s on %s, window %d x %d%s\n", info.name, SDL_GetCurrentVideoDriver(),
              width, height,
              (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0 ? ", minimised" : "");
  if (minimised && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) == 0) {
    std::fprintf(stderr, "cloudpop-bench: the window was not minimised (no window manager?)\n");
    return 1;
  }
  Figure(minimised ? "cpu_level5_minimised_percent" : "cpu_level5_percent", share);
  return 0;
}
