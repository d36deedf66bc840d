// Pictures scaled with the nearest texel: each source row scaled once, its repeats copied.
#include "nearest_stretch.h"

#include <SDL.h>

#include <cstring>

// Picks nearest texels in 16.16 fixed point, where the high 16 bits of a position are the source
// index. ScaleNearest sizes the output and passes the rectangle's first texel on to
// StretchNearest. Target sizes must not be 0, and source sizes must stay below 65536 to survive
// the shift.
void StretchNearest(const uint32_t* source, int sourcePitch, int width, int height,
                    uint32_t* target, int targetPitch, int targetWidth, int targetHeight) {
  const uint32_t stepX = (static_cast<uint32_t>(width) << 16) / targetWidth;
  const uint32_t stepY = (static_cast<uint32_t>(height) << 16) / targetHeight;
  const size_t rowBytes = static_cast<size_t>(targetWidth) * sizeof(uint32_t);
  const uint32_t* previousRow = nullptr;  // the source row the target row before showed
  uint32_t* previousOut = nullptr;
  uint32_t posY = stepY / 2;
  for (int y = 0; y < targetHeight; ++y, posY += stepY) {
    const uint32_t* row = source + static_cast<size_t>(posY >> 16) * sourcePitch;
    uint32_t* out = target + static_cast<size_t>(y) * targetPitch;
    if (row == previousRow) {
      std::memcpy(out, previousOut, rowBytes);
    } else {
      // Scaling 2 texels to 4 gives a step of 32768 and a start of 16384, so the indices run 0, 0,
      // 1, 1.
      uint32_t posX = stepX / 2;
      for (int x = 0; x < targetWidth; ++x, posX += stepX) out[x] = row[posX >> 16];
    }
    previousRow = row;
    previousOut = out;
  }
}

void ScaleNearest(const std::vector<uint32_t>& texels, int pitch, const SDL_Rect& source, int width,
                  int height, std::vector<uint32_t>& scaled) {
  scaled.resize(static_cast<size_t>(width) * height);
  StretchNearest(&texels[static_cast<size_t>(source.y) * pitch + source.x], pitch, source.w,
                 source.h, scaled.data(), width, width, height);
}
