// cloudpop-sim: the same game on the simulated platform, for reproducible whole sessions.
#include "game.h"
#include "sim/sim_backend.h"

int main(int argc, char** argv) {
  return RunSimulation(argc, argv, StartGame, [](int& score, int& level) {
    score = game.score;
    level = game.currentLevel;
  });
}
