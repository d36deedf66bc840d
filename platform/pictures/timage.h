// An image as the platform keeps it: the decoded picture, how it is cut into cells, its drawing
// handle and its textures once the display is open. The game holds only pointers to it.
#pragma once

#include <string>

#include "pictures/picture.h"

struct TImage {
  std::string name;  // the registered asset name, for traces
  Picture picture;
  int cellWidth = 0;
  int cellHeight = 0;
  int firstCell = 0;  // cells are cut from the picture starting at this one
  int cellCount = 0;
  int flags = 0;  // LOAD_FILTERED | LOAD_MASKED as resolved at load time
  float handleX = 0.0f;
  float handleY = 0.0f;
  int texture = -1;  // once the display is open
  // Mask-blend draws use a copy whose alpha is thresholded for the draw alpha in force.
  int maskTexture = -1;
  int maskAlpha255 = -1;
};

// Where cell `cell` of `image` starts within its picture (row by row from the top left).
void CellOrigin(const TImage& image, int cell, int& x, int& y);
// The picture with every alpha at or above half of `alpha255` made opaque and the rest clear:
// what the mask blend shows of the picture at that draw alpha.
Picture ThresholdForMask(const Picture& picture, int alpha255);
