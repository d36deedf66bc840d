// Whole pictures: the input is the picture's bytes, loaded with the automatic flags before and
// after the display opens (the first tenth of the last byte sets the draw alpha).
#include "fuzz_pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PictureLoad load;
  load.cellCount = 1;
  load.drawAlpha = size > 0 ? data[size - 1] / 255.0f : 1.0f;
  LoadAndDraw(data, size, load);
  load.displayOpen = true;
  LoadAndDraw(data, size, load);
  return 0;
}
