// The clickable regions of the menu pictures: the Play button, the close box and two web links.
// In display pixels with inclusive bounds: the pointer at (x, y) is on a spot when
// left <= x <= right and top <= y <= bottom. The art generator's self-check (tools/art) reads
// these four lines to keep the drawn buttons inside them.
#pragma once

#include <cstdint>

struct HotSpot {
  int32_t left, top, right, bottom;
};

inline constexpr HotSpot kPlayButton{571, 438, 732, 512};
inline constexpr HotSpot kCloseBox{761, 7, 790, 37};
inline constexpr HotSpot kHomePageLink{657, 582, 799, 599};
inline constexpr HotSpot kBuyLink{83, 457, 242, 547};
