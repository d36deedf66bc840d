// The game's entry: the real platform runs StartGame and ends the process with its exit code.
#include "game_state.h"

int main(int argc, char** argv) { return RunProgram(argc, argv, StartGame); }
