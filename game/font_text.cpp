// Bitmap-font text: the font strip and texts drawn glyph by glyph with it.
#include <charconv>

#include "game.h"

namespace {

constexpr int kCellSize = 32;     // the strip's cells are 32 x 32 pixels
constexpr int kCellCount = 90;    // "!" to "z"
constexpr int32_t kAdvance = 20;  // pixels per character, narrower than the cell
constexpr int32_t kHalfCellHeight = kCellSize / 2;
constexpr int kFirstCode = 33;  // "!" is cell 0

}  // namespace

TImage* LoadFontStrip(const char* url) {
  game.imgFont = LoadSpriteStrip(url, kCellSize, kCellSize, 0, kCellCount, LOAD_AUTOMATIC);
  return game.imgFont;
}

void DrawFontText(std::string_view text, int32_t x, int32_t y, int32_t centreX, int32_t centreY) {
  const auto n = static_cast<int32_t>(text.size());
  if (centreX == kCentred) x = x - kAdvance * n / 2;
  if (centreY == kCentred) y = y - kHalfCellHeight;
  for (int32_t i = 0; i < n; ++i) {
    int cell = static_cast<unsigned char>(text[static_cast<size_t>(i)]) - kFirstCode;
    DrawSprite(game.imgFont, static_cast<float>(x + kAdvance * i), static_cast<float>(y), cell);
  }
}

std::string_view DecimalText(int32_t value, char (&buffer)[kDecimalTextSize]) {
  auto result = std::to_chars(buffer, buffer + kDecimalTextSize, value);
  return std::string_view(buffer, static_cast<size_t>(result.ptr - buffer));
}
