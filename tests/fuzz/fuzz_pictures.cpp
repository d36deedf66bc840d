// A fuzzer's input taken through the platform as the game's pictures are.
#include "fuzz_pictures.h"

#include <algorithm>
#include <string>

#include "platform.h"
#include "sim/sim_backend.h"

void LoadAndDraw(const uint8_t* bytes, size_t size, const PictureLoad& load) {
  static SimBackend backend{SimOptions{}};
  // The asset store keeps its entries for good, so inputs are copied into one buffer registered
  // once for each input size: the store stays as small as the largest input.
  static uint8_t buffer[1 << 20];
  if (size > sizeof buffer) return;
  std::copy(bytes, bytes + size, buffer);
  std::string location = "incbin::fuzz/" + std::to_string(size);
  RegisterAsset(location.c_str() + 8, buffer, static_cast<int>(size));
  // A fresh platform for each input, so that its pictures go with it.
  InstallBackend(&backend);
  if (load.displayOpen) OpenScreen(800, 600, 32, 85, 0);
  TImage* image = load.strip ? LoadSpriteStrip(location.c_str(), load.cellWidth, load.cellHeight,
                                               load.firstCell, load.cellCount, load.flags)
                             : LoadSprite(location.c_str(), load.flags);
  if (image == nullptr) return;
  if (!load.displayOpen) OpenScreen(800, 600, 32, 85, 0);  // textures for what loaded before
  CenterHandle(image);
  SetDrawAlpha(load.drawAlpha);
  for (int blend : {BLEND_MASK, BLEND_ALPHA}) {
    SetBlendMode(blend);
    for (int cell = -1; cell <= load.cellCount; ++cell) DrawSprite(image, 400.0f, 300.0f, cell);
  }
}
