// cloudpop-bench: the game's performance figures, one benchmark per command; each prints
// "figure NAME VALUE" lines. bench/run_benchmarks.sh runs them all and prints the table.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "decode_bench.h"
#include "display_bench.h"
#include "level_bench.h"

namespace {

// The two startup-child commands that main also accepts are not listed, because StartupBenchmark
// starts them itself.
const char kUsage[] =
    "usage: cloudpop-bench COMMAND [COUNT]\n"
    "  logic [FRAMES]      level 5 on a backend that only records the draws\n"
    "  render [FRAMES]     level 5 drawn by SDL (offscreen, software renderer unless "
    "SDL_VIDEODRIVER\n"
    "                      and SDL_RENDER_DRIVER say otherwise) against a bare replay\n"
    "  render-1080p [FRAMES]  the same in a 1920 x 1080 window, the picture letterboxed\n"
    "  decode [ROUNDS]     the pictures through the asset store against bare library decodes\n"
    "  startup [RUNS]      process start to display open, first frame and first picture\n"
    "                      (needs a display)\n"
    "  startup-windowed [RUNS]  the same with the game's --windowed\n"
    "  pacing              850 paced frames of level 5 on the real display and clock\n"
    "  pacing-recorded     the same while the game records itself, as with cloudpop --record\n"
    "  cpu                 level 5's share of a core over 5 s, full screen on the real display\n"
    "  cpu-minimised       the same with the window minimised (needs a window manager)\n";

}  // namespace

// The exit status is the chosen benchmark's own result, or 2 when the command line is not
// understood.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 2 || argc > 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* command = argv[1];
  // atoi gives 0 for text that is not a number, so a missing, zero, negative or unreadable count
  // falls back to each command's default: "logic 500" measures 500 frames, "logic abc" 3000. The
  // pacing and cpu commands accept a count but ignore it.
  int count = argc == 3 ? std::atoi(argv[2]) : 0;
  if (std::strcmp(command, "logic") == 0) return LogicBenchmark(count > 0 ? count : 3000);
  if (std::strcmp(command, "render") == 0)
    return RenderBenchmark(count > 0 ? count : 1000, 800, 600);
  if (std::strcmp(command, "render-1080p") == 0)
    return RenderBenchmark(count > 0 ? count : 1000, 1920, 1080);
  if (std::strcmp(command, "decode") == 0) return DecodeBenchmark(count > 0 ? count : 15);
  // argv[0] goes to posix_spawn, which takes it as a path and does not search PATH, so the program
  // has to be started by a path that holds from the current directory.
  if (std::strcmp(command, "startup") == 0)
    return StartupBenchmark(argv[0], count > 0 ? count : 7, false);
  if (std::strcmp(command, "startup-windowed") == 0) {
    return StartupBenchmark(argv[0], count > 0 ? count : 7, true);
  }
  // Run in a process of its own for each start-up sample, with standard output going to the parent
  // through a pipe. The command names here must match the strings StartupBenchmark spawns, and the
  // child's output must keep the stage names and order the parent checks.
  if (std::strcmp(command, "startup-child") == 0) return StartupChild(false);
  if (std::strcmp(command, "startup-child-windowed") == 0) return StartupChild(true);
  if (std::strcmp(command, "pacing") == 0) return PacingBenchmark(false);
  if (std::strcmp(command, "pacing-recorded") == 0) return PacingBenchmark(true);
  if (std::strcmp(command, "cpu") == 0) return CpuBenchmark(false);
  if (std::strcmp(command, "cpu-minimised") == 0) return CpuBenchmark(true);
  std::fputs(kUsage, stderr);
  return 2;
}
