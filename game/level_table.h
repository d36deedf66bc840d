// The five levels: how many balloons of each colour, how fast, and the score each must beat.
// The title menu plays them; the tests and tools that play a level take its row from here.
#pragma once

#include <cstdint>
#include <iterator>

// The arguments of PlayLevel for one level.
struct LevelRow {
  int32_t redCount;
  int32_t greenCount;
  int32_t baseSpeed;    // pixels a frame every balloon's speed starts from
  int32_t levelNumber;  // shown on the briefing; the level's place in the table
  int32_t targetScore;  // the carried-over score must exceed it
};

inline constexpr LevelRow kLevels[] = {
    {2, 5, 1, 1, 1000},   {3, 10, 1, 2, 2500},   {15, 8, 1, 3, 4000},
    {20, 12, 1, 4, 7000}, {25, 18, 1, 5, 10000},
};

inline constexpr int32_t kFirstLevel = 1;
inline constexpr int32_t kLastLevel = static_cast<int32_t>(std::size(kLevels));

// The row of level `levelNumber`, kFirstLevel to kLastLevel.
constexpr const LevelRow& LevelRowOf(int32_t levelNumber) { return kLevels[levelNumber - 1]; }
