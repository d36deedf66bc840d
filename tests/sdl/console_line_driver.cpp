// The game's last act, through the real SDL backend's program entry: the display open, a frame
// shown, "You are the best" written, the end. Standard output is set up first as the argument
// says: `closed`, `broken-pipe` (a pipe whose reader has gone) or `full` (/dev/full). The game
// must end as always, with exit code 0, whatever became of the line.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform.h"

namespace {

int LastFrameAndLine() {
  OpenScreen(800, 600, 0, 85, 0);
  ClearScreen();
  ShowFrame(-1);
  ConsoleLine("You are the best");
  return 0;
}

bool SetUpStandardOutput(const char* how) {
  if (std::strcmp(how, "closed") == 0) return close(STDOUT_FILENO) == 0;
  if (std::strcmp(how, "broken-pipe") == 0) {
    int ends[2];
    if (pipe(ends) != 0) return false;
    close(ends[0]);
    return dup2(ends[1], STDOUT_FILENO) == STDOUT_FILENO && close(ends[1]) == 0;
  }
  if (std::strcmp(how, "full") == 0) {
    int full = open("/dev/full", O_WRONLY);
    return full >= 0 && dup2(full, STDOUT_FILENO) == STDOUT_FILENO && close(full) == 0;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !SetUpStandardOutput(argv[1])) {
    std::fprintf(stderr, "usage: console_line_driver closed|broken-pipe|full\n");
    return 2;
  }
  char* programArguments[] = {argv[0], nullptr};
  return RunProgram(1, programArguments, LastFrameAndLine);
}
