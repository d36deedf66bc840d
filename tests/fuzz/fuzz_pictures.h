// What the picture fuzzers share: each input goes through the platform as the game's pictures do,
// from the asset store through decoding and cutting, then every cell is drawn under both blends.
#pragma once

#include <cstddef>
#include <cstdint>

struct PictureLoad {
  bool strip = false;  // LoadSpriteStrip with the cells below, else LoadSprite
  int cellWidth = 0, cellHeight = 0, firstCell = 0, cellCount = 0;
  int flags = -1;
  bool displayOpen = false;  // loaded after the display opened
  float drawAlpha = 1.0f;
};

// Registers the bytes under a name of their own, loads them as asked and draws what loaded.
void LoadAndDraw(const uint8_t* bytes, size_t size, const PictureLoad& load);
