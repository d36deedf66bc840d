// The program's entry, the same for `cloudpop` and `cloudpop-sim`.
// `cloudpop` links the real platform and `cloudpop-sim` the simulated one, and each platform's
// RunProgram reads its own options.
#include "game.h"

int main(int argc, char** argv) {
  SetAppId(CLOUDPOP_APP_ID);
  return RunProgram(argc, argv, StartGame, ReadProgress);
}
