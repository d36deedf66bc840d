// The game's entry: the real platform runs StartGame and ends the process with its exit code.
#include "game.h"

int main(int argc, char** argv) {
  SetAppId(CLOUDPOP_APP_ID);
  return RunProgram(argc, argv, StartGame);
}
