// An image's cells: where each lies in its picture.
#include "pictures/timage.h"

void CellOrigin(const TImage& image, int cell, int& x, int& y) {
  int across = image.picture.width / image.cellWidth;
  int index = image.firstCell + cell;
  x = image.cellWidth * (index % across);
  y = image.cellHeight * (index / across);
}

Picture ThresholdForMask(const Picture& picture, int alpha255) {
  Picture masked = picture;
  // texel alpha · draw alpha >= 0.5, both in 255ths: 2 · a · q >= 255 · 255.
  for (size_t i = 3; i < masked.rgba.size(); i += 4) {
    masked.rgba[i] = 2 * masked.rgba[i] * alpha255 >= 255 * 255 ? 255 : 0;
  }
  return masked;
}
