// The real platform's program entry running a stand-in game that writes the game's one console
// line: the Windows tests check that it reaches standard output as exactly that text, CR and LF.
#include "platform.h"

namespace {

int WriteTheLine() {
  ConsoleLine("You are the best");
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, WriteTheLine); }
