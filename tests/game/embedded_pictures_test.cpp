// The pictures compiled into the game, decoded by the game's own decoders: formats, sizes, cells,
// and the spans the hit boxes and the text drawing rely on.
#include <gtest/gtest.h>

#include <string>

#include "embedded_pictures.h"
#include "picture_catalogue.h"
#include "pictures/picture.h"

namespace {

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
};

// The bounding box of the texels with any alpha inside a rectangle of the picture.
Box AlphaBox(const Picture& picture, int x0, int y0, int width, int height) {
  Box box;
  for (int y = y0; y < y0 + height; ++y) {
    for (int x = x0; x < x0 + width; ++x) {
      if (picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4 + 3] == 0) continue;
      box.left = std::min(box.left, x - x0);
      box.right = std::max(box.right, x - x0);
      box.top = std::min(box.top, y - y0);
      box.bottom = std::max(box.bottom, y - y0);
    }
  }
  return box;
}

class EmbeddedPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEmbeddedPictures(); }
  static AssetStream Open(const EmbeddedPicture& embedded) {
    auto stream = AssetStore::Process().Open(embedded.location, false);
    EXPECT_TRUE(stream) << embedded.name;
    return stream ? *stream : AssetStream(nullptr, 0);
  }
  static Picture Decode(const EmbeddedPicture& embedded) {
    AssetStream stream = Open(embedded);
    auto picture = DecodePicture(stream);
    EXPECT_TRUE(picture) << embedded.name;
    return picture ? *picture : Picture{};
  }
};

TEST_F(EmbeddedPictures, HaveTheirFormatsAndSizes) {
  struct Expected {
    const EmbeddedPicture& picture;
    int width, height;
    int pngColourType;  // 0: a JPEG
  } kExpected[] = {
      {pictures::kSky, 800, 600, 0},
      {pictures::kCrosshair, 100, 100, 6},
      {pictures::kTitleScreen, 800, 600, 0},
      {pictures::kPauseScreen, 800, 600, 0},
      {pictures::kLevelCompleteScreen, 800, 600, 0},
      {pictures::kRedBalloon, 110, 198, 6},
      {pictures::kRingOfStars, 150, 150, 6},
      {pictures::kGreenBalloon, 500, 267, 6},
      {pictures::kLogo, 800, 600, 2},
      {pictures::kFireball, 1280, 384, 6},
      {pictures::kFont, 320, 288, 6},
  };
  for (const Expected& expected : kExpected) {
    SCOPED_TRACE(expected.picture.name);
    AssetStream stream = Open(expected.picture);
    const unsigned char* bytes = stream.Bytes();
    ASSERT_GT(stream.Size(), 100u);
    if (expected.pngColourType != 0) {
      EXPECT_EQ(bytes[24], 8);  // bit depth
      EXPECT_EQ(bytes[25], expected.pngColourType);
    } else {
      // A baseline frame header (SOF0) of 8 bits and 3 components, and no other frame type.
      bool baseline = false;
      for (size_t i = 2; i + 9 < stream.Size() && bytes[i] == 0xFF;) {
        int marker = bytes[i + 1];
        if (marker == 0xDA) break;  // image data follows
        EXPECT_FALSE(marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                     marker != 0xCC);
        if (marker == 0xC0) baseline = bytes[i + 4] == 8 && bytes[i + 9] == 3;
        i += 2 + (bytes[i + 2] << 8 | bytes[i + 3]);
      }
      EXPECT_TRUE(baseline);
    }
    Picture picture = Decode(expected.picture);
    EXPECT_EQ(picture.width, expected.width);
    EXPECT_EQ(picture.height, expected.height);
    EXPECT_EQ(picture.hasAlpha, expected.pngColourType == 6);
  }
}

TEST_F(EmbeddedPictures, BalloonsSpanTheirHitBoxes) {
  // The red balloon's body and string; the green balloon's cell 0 with its string. Within a
  // few pixels: the hit boxes are built on these spans.
  Box red = AlphaBox(Decode(pictures::kRedBalloon), 0, 0, 110, 198);
  Box green = AlphaBox(Decode(pictures::kGreenBalloon), 0, 0, 100, 267);
  struct {
    Box actual, expected;
  } cases[] = {{red, {16, 8, 89, 173}}, {green, {33, 19, 80, 244}}};
  for (const auto& c : cases) {
    EXPECT_NEAR(c.actual.left, c.expected.left, 3);
    EXPECT_NEAR(c.actual.top, c.expected.top, 3);
    EXPECT_NEAR(c.actual.right, c.expected.right, 3);
    EXPECT_NEAR(c.actual.bottom, c.expected.bottom, 3);
  }
  Picture strip = Decode(pictures::kGreenBalloon);
  for (int cell = 1; cell < 5; ++cell)
    EXPECT_FALSE(AlphaBox(strip, cell * 100, 0, 100, 267).Empty());
}

TEST_F(EmbeddedPictures, TheFireballGrowsBetweenTwoEmptyCells) {
  Picture blast = Decode(pictures::kFireball);
  auto cell = [&](int n) { return AlphaBox(blast, (n % 10) * 128, (n / 10) * 128, 128, 128); };
  for (int n : {0, 25, 26, 27, 28, 29}) EXPECT_TRUE(cell(n).Empty()) << "cell " << n;
  for (int n = 1; n <= 24; ++n) EXPECT_FALSE(cell(n).Empty()) << "cell " << n;
  EXPECT_NEAR(cell(1).right - cell(1).left + 1, 37, 6);
  for (int n = 20; n <= 24; ++n)
    EXPECT_NEAR(cell(n).right - cell(n).left + 1, 106, 6) << "cell " << n;
}

TEST_F(EmbeddedPictures, TheFontHasEveryGlyphTheGameDrawsAndABlankUnderscore) {
  Picture font = Decode(pictures::kFont);
  auto glyph = [&](char c) {
    int n = c - 33;
    return AlphaBox(font, (n % 10) * 32, (n / 10) * 32, 32, 32);
  };
  std::string drawn = "-0123456789abcdefghijklmnopqrstuvwxyz";
  for (char c : drawn) {
    Box box = glyph(c);
    EXPECT_FALSE(box.Empty()) << c;
    // Inside the cell and narrow enough for the 20-pixel advance.
    EXPECT_LE(box.right - box.left + 1, 26) << c;
  }
  EXPECT_TRUE(glyph('_').Empty());
}

}  // namespace
