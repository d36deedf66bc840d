// Strips: six bytes of cutting and loading (cell width and height, first cell and count, each a
// byte; the flags and whether the display is open; the draw alpha), then the picture's bytes.
#include "fuzz_pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHeader = 6;
  if (size < kHeader) return 0;
  PictureLoad load;
  load.strip = true;
  load.cellWidth = data[0];
  load.cellHeight = data[1];
  load.firstCell = data[2];
  load.cellCount = data[3];
  load.flags = (data[4] & 3) == 3 ? -1 : data[4] & 3;
  load.displayOpen = (data[4] & 4) != 0;
  load.drawAlpha = data[5] / 255.0f;
  LoadAndDraw(data + kHeader, size - kHeader, load);
  return 0;
}
