// The real SDL renderer, headless: SDL's offscreen video driver and software renderer, with the
// drawn pixels read back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <tuple>

#include "platform.h"
#include "sdl/nearest_stretch.h"
#include "sdl/sdl_backend.h"
#include "sdl/sdl_renderer_choice.h"
#include "sdl/texels.h"
#include "test_pictures.h"

namespace {

using Rgb = std::array<int, 3>;

// A real SDL backend on SDL's offscreen driver and software renderer, installed, with its 800 x 600
// display open; none, the test failed, where SDL cannot start.
std::unique_ptr<SdlBackend> OpenOffscreenDisplay() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  auto backend = std::make_unique<SdlBackend>(SdlOptions{true});
  std::string error;
  if (!backend->Start(error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  InstallBackend(backend.get());
  OpenScreen(800, 600, 32, 85, 0);
  return backend;
}

class SdlRenderer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { backend_ = OpenOffscreenDisplay().release(); }
  static void TearDownTestSuite() {
    delete backend_;
    backend_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(backend_, nullptr);
    SetBlendMode(BLEND_ALPHA);
    SetDrawAlpha(1.0f);
    SetDrawRotation(0.0f);
    SetDrawScale(1.0f, 1.0f);
    SetClearColor(0, 0, 0);
    ClearScreen();
  }
  TImage* Load(std::vector<unsigned char> bytes, int flags = LOAD_AUTOMATIC) {
    static int counter = 0;
    static std::vector<std::vector<unsigned char>> kept;
    kept.push_back(std::move(bytes));
    std::string name = "render/" + std::to_string(counter++);
    RegisterAsset(name.c_str(), kept.back().data(), static_cast<int>(kept.back().size()));
    return LoadSprite(("incbin::" + name).c_str(), flags);
  }
  static Rgb Pixel(int x, int y) {
    uint8_t rgba[4] = {};
    SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(backend_->Drawing().Renderer(), &one, SDL_PIXELFORMAT_RGBA32, rgba, 4);
    return {rgba[0], rgba[1], rgba[2]};
  }
  // The whole frame as drawn so far, RGBA.
  static std::vector<uint8_t> Frame() {
    std::vector<uint8_t> shown(800 * 600 * 4);
    SDL_RenderReadPixels(backend_->Drawing().Renderer(), nullptr, SDL_PIXELFORMAT_RGBA32,
                         shown.data(), 800 * 4);
    return shown;
  }
  static inline SdlBackend* backend_ = nullptr;
};

// Filtered sampling may soften a colour by a few levels.
#define EXPECT_PIXEL(x, y, ...)                                    \
  do {                                                             \
    Rgb actual = Pixel(x, y), expected = __VA_ARGS__;              \
    for (int c = 0; c < 3; ++c)                                    \
      EXPECT_NEAR(actual[c], expected[c], 8)                       \
          << "pixel (" << (x) << ", " << (y) << ") channel " << c; \
  } while (0)

TEST_F(SdlRenderer, RotationTurnsClockwiseAboutTheHandleAndScaleStretches) {
  // Two texels: red at u = 0, green at u = 1, drawn from the top-left handle.
  std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255};
  TImage* image = Load(EncodePng(2, 1, pixels));
  ASSERT_NE(image, nullptr);
  SetDrawScale(20.0f, 10.0f);
  SetDrawRotation(90.0f);
  DrawSprite(image, 300.0f, 200.0f, 0);
  // Texel (u, v) lands at (300 − 10·v, 200 + 20·u): below the handle and to its left.
  EXPECT_PIXEL(295, 210, Rgb{255, 0, 0});
  EXPECT_PIXEL(295, 230, Rgb{0, 255, 0});
  EXPECT_PIXEL(305, 210, Rgb{0, 0, 0});  // a counter-clockwise turn would land here
  EXPECT_PIXEL(295, 190, Rgb{0, 0, 0});
}

TEST_F(SdlRenderer, AlphaBlendsWithTheQuantisedDrawAlpha) {
  TImage* white = Load(EncodePng(4, 4, Fill(4, 4, 255, 255, 255)));
  ASSERT_NE(white, nullptr);
  SetClearColor(0, 0, 200);
  ClearScreen();
  SetDrawAlpha(0.5f);  // applied as 127/255
  DrawSprite(white, 10.0f, 10.0f, 0);
  Rgb blended = Pixel(11, 11);
  EXPECT_NEAR(blended[0], 127, 1);
  EXPECT_NEAR(blended[2], 127 + 200 * 128 / 255, 1);
  SetDrawAlpha(-0.0000005f);  // clamped to nothing
  DrawSprite(white, 20.0f, 10.0f, 0);
  EXPECT_PIXEL(21, 11, Rgb{0, 0, 200});
}

TEST_F(SdlRenderer, BlackIsMaskedInPicturesWithoutAlphaAndTheMaskBlendCutsAtOneHalf) {
  std::vector<uint8_t> pixels = Fill(2, 1, 0, 0, 0);
  pixels[4] = 255;  // black, then red
  TImage* opaque = Load(EncodePng(2, 1, pixels, false));
  ASSERT_NE(opaque, nullptr);
  SetClearColor(0, 0, 255);
  ClearScreen();
  SetDrawScale(10.0f, 10.0f);
  DrawSprite(opaque, 100.0f, 100.0f, 0);
  EXPECT_PIXEL(102, 105, Rgb{0, 0, 255});  // the black texel lets the blue through
  EXPECT_PIXEL(117, 105, Rgb{255, 0, 0});

  std::vector<uint8_t> halves = Fill(2, 1, 255, 255, 255);
  halves[3] = 100;  // below one half: not drawn at all
  halves[7] = 160;  // above: drawn fully opaque
  TImage* translucent = Load(EncodePng(2, 1, halves));
  ASSERT_NE(translucent, nullptr);
  SetBlendMode(BLEND_MASK);
  DrawSprite(translucent, 200.0f, 100.0f, 0);
  EXPECT_PIXEL(202, 105, Rgb{0, 0, 255});
  EXPECT_PIXEL(217, 105, Rgb{255, 255, 255});
  SetDrawAlpha(0.5f);  // 160/255 of 127/255 falls below one half
  DrawSprite(translucent, 300.0f, 100.0f, 0);
  EXPECT_PIXEL(317, 105, Rgb{0, 0, 255});
}

// A clear is left undone only where the frame's first draw hides all of it: a frame that begins
// with any other draw shows what clearing first shows, pixel for pixel.
TEST_F(SdlRenderer, AClearIsLeftUndoneOnlyUnderAnOpaquePictureOverTheWholeFrame) {
  std::vector<uint8_t> sky = Fill(800, 600, 90, 140, 230);
  TImage* opaque = Load(EncodePng(800, 600, sky), 0);
  sky[(599 * 800 + 799) * 4 + 3] = 0;  // one clear texel in its corner
  TImage* holed = Load(EncodePng(800, 600, sky), 0);
  TImage* stain = Load(EncodePng(2, 2, Fill(2, 2, 255, 0, 255)), 0);
  TImage* nothing = Load(EncodePng(1, 1, Fill(1, 1, 0, 0, 0, 0)), 0);
  ASSERT_TRUE(opaque && holed && stain && nothing);
  struct Case {
    const char* what;
    TImage* image;
    float x, y, scaleX, scaleY, rotation, alpha;
  };
  const Case cases[] = {
      {"covering", opaque, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f},
      {"scaled over it", opaque, -150.0f, -30.5f, 1.5f, 1.5f, 0.0f, 1.0f},
      {"a column short on the left", opaque, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f},
      {"half a pixel down, still over row 0", opaque, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f, 1.0f},
      {"a row short at the foot", opaque, 0.0f, -1.0f, 1.0f, 1.0f, 0.0f, 1.0f},
      {"a column short on the right", opaque, 0.0f, 0.0f, 0.999f, 1.0f, 0.0f, 1.0f},
      {"translucent", opaque, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.99f},
      {"turned", opaque, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f, 1.0f},
      {"with a clear texel", holed, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    auto frame = [&](bool clearedFirst) {
      SetDrawAlpha(1.0f);
      SetDrawRotation(0.0f);
      SetDrawScale(400.0f, 300.0f);
      DrawSprite(stain, 0.0f, 0.0f, 0);  // what the frame before left
      SetClearColor(0, 0, 200);
      ClearScreen();
      SetDrawScale(1.0f, 1.0f);
      if (clearedFirst) DrawSprite(nothing, 0.0f, 0.0f, 0);  // a draw that hides nothing
      SetDrawScale(c.scaleX, c.scaleY);
      SetDrawRotation(c.rotation);
      SetDrawAlpha(c.alpha);
      DrawSprite(c.image, c.x, c.y, 0);
      return Frame();
    };
    EXPECT_TRUE(frame(false) == frame(true)) << c.what;
  }
}

// The offscreen display reports no refresh rate and draws with SDL's software renderer, either
// of which keeps a present from waiting: the display opens without a vertical sync test, whose
// second would only find that out.
TEST_F(SdlRenderer, OnTheOffscreenDisplayAPresentCannotWait) {
  EXPECT_FALSE(backend_->PresentCanWait());
}

// A picture made anew with other texels shows them, whether it becomes opaque (kept then in the
// window's own format) or translucent again.
TEST_F(SdlRenderer, APictureUpdatedBetweenOpaqueAndTranslucentShowsItsNewTexels) {
  auto picture = [](uint8_t alpha) {
    Picture made;
    made.width = made.height = 4;
    made.hasAlpha = true;
    made.rgba = Fill(4, 4, 255, 255, 255, alpha);
    return made;
  };
  SetClearColor(0, 0, 200);
  ClearScreen();
  int texture = backend_->CreateTexture(picture(255), false);
  ASSERT_GE(texture, 0);
  SpriteDraw draw{"updated", texture, 0,    0,     0,     4,
                  4,         0.0f,    0.0f, 10.0f, 10.0f, DrawState{BLEND_ALPHA}};
  backend_->Draw(draw);
  EXPECT_PIXEL(11, 11, Rgb{255, 255, 255});
  backend_->UpdateTexture(texture, picture(0));
  draw.x = 20.0f;
  backend_->Draw(draw);
  EXPECT_PIXEL(21, 11, Rgb{0, 0, 200});
  backend_->UpdateTexture(texture, picture(255));
  draw.x = 30.0f;
  backend_->Draw(draw);
  EXPECT_PIXEL(31, 11, Rgb{255, 255, 255});
}

// A sprite drawn at the same size frame after frame is scaled once and kept, and drawn from what
// was kept: it shows what SDL scaling it afresh shows, on the screen's edges too, save a level or
// two of blending on its translucent texels.
TEST_F(SdlRenderer, ASpriteKeptAtItsScaleShowsWhatScalingItAfreshShows) {
  // Opaque red, clear, half-clear white; opaque green, opaque blue, a quarter-opaque yellow.
  std::vector<uint8_t> texels = {255, 0,   0, 255, 0, 0, 0,   0,   255, 255, 255, 128,
                                 0,   255, 0, 255, 0, 0, 255, 255, 255, 255, 0,   64};
  std::vector<unsigned char> png = EncodePng(3, 2, texels);
  // Sampled unfiltered, as pictures loaded before the display opens are.
  TImage* kept = Load(png, 0);
  TImage* fresh = Load(png, 0);  // the same picture, drawn once at each size: SDL scales it
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(fresh, nullptr);
  SetClearColor(40, 80, 120);
  auto frame = [&](TImage* image, float scale) {
    ClearScreen();
    // Two sizes of it in each frame, each kept apart.
    for (auto [x, y, size] :
         {std::tuple{100.6f, 50.2f, 1.0f}, {-4.5f, 580.0f, 1.0f}, {790.3f, -3.9f, 1.6f}}) {
      SetDrawScale(scale * size, scale * size * 0.7f);
      DrawSprite(image, x, y, 0);
    }
    std::vector<uint8_t> shown(800 * 600 * 4);
    SDL_RenderReadPixels(backend_->Drawing().Renderer(), nullptr, SDL_PIXELFORMAT_RGBA32,
                         shown.data(), 800 * 4);
    ShowFrame(-1);
    return shown;
  };
  auto expectAlike = [](const std::vector<uint8_t>& shown, const std::vector<uint8_t>& expected,
                        const char* what) {
    int unlike = 0;
    for (size_t i = 0; i < shown.size(); ++i) unlike += std::abs(shown[i] - expected[i]) > 2;
    EXPECT_EQ(unlike, 0) << what;
  };
  for (float scale : {7.3f, 11.9f}) {
    std::vector<uint8_t> afresh = frame(fresh, scale);
    for (int i = 0; i < 3; ++i)
      expectAlike(frame(kept, scale), afresh, ("frame " + std::to_string(i)).c_str());
  }
}

// A kept cell is blended by its visible box alone: the frame shows what blending the whole scaled
// cell shows, at every size and place, on the screen's edges too, translucent or not.
TEST_F(SdlRenderer, AKeptCellDrawnByItsVisibleBoxShowsWhatTheWholeCellShows) {
  // Two cells of 40 x 30; the second holds a soft-edged disc of changing colour with clear
  // texels all round it, as a balloon's cell does.
  Picture strip;
  strip.width = 80;
  strip.height = 30;
  strip.hasAlpha = true;
  strip.rgba.assign(80 * 30 * 4, 0);
  for (int y = 0; y < 30; ++y) {
    for (int x = 40; x < 80; ++x) {
      int dx = x - 61, dy = y - 14, reach = dx * dx * 4 + dy * dy * 9;  // off centre, oval
      uint8_t* texel = &strip.rgba[(y * 80 + x) * 4];
      texel[0] = static_cast<uint8_t>(x * 3);
      texel[1] = static_cast<uint8_t>(y * 8);
      texel[2] = 180;
      texel[3] = reach < 900 ? 255 : reach < 1400 ? static_cast<uint8_t>((1400 - reach) / 2) : 0;
    }
  }
  int texture = backend_->CreateTexture(strip, false);
  ASSERT_GE(texture, 0);
  std::vector<uint32_t> texels = TexturePixels(strip, kTextureFormat);
  SDL_Renderer* renderer = backend_->Drawing().Renderer();
  TImage* nothing = Load(EncodePng(1, 1, Fill(1, 1, 0, 0, 0, 0)), 0);
  ASSERT_NE(nothing, nullptr);
  struct Case {
    float x, y, scaleX, scaleY;
    uint8_t alpha;
  };
  const Case cases[] = {{300.0f, 200.0f, 1.3f, 1.3f, 255},  {100.4f, 50.7f, 0.5f, 0.5f, 255},
                        {-12.7f, -8.2f, 2.7f, 1.9f, 255},   {790.6f, 595.1f, 3.3f, 3.3f, 160},
                        {400.0f, -20.5f, 0.37f, 3.1f, 90},  {-0.5f, 300.0f, 1.05f, 0.95f, 255},
                        {-2.5f, 580.25f, 7.9f, 1.02f, 200}, {700.0f, 100.0f, 0.08f, 0.11f, 255}};
  for (const Case& c : cases) {
    SpriteDraw draw{
        "kept", texture, 1,    40,  0,   40,
        30,     0.0f,    0.0f, c.x, c.y, DrawState{BLEND_ALPHA, c.alpha, 0.0f, c.scaleX, c.scaleY}};
    SetClearColor(30, 90, 40);
    std::vector<uint8_t> kept;
    for (int frame = 0; frame < 3; ++frame) {  // asked for, made, then drawn as kept
      ClearScreen();
      backend_->Draw(draw);
      kept = Frame();
      ShowFrame(-1);
    }
    // The whole cell scaled as the kept cells are, and blended where SDL places the sprite.
    int width = static_cast<int>(40 * c.scaleX), height = static_cast<int>(30 * c.scaleY);
    std::vector<uint32_t> scaled;
    ScaleNearest(texels, 80, SDL_Rect{40, 0, 40, 30}, width, height, scaled);
    SDL_Texture* whole =
        SDL_CreateTexture(renderer, kTextureFormat, SDL_TEXTUREACCESS_STATIC, width, height);
    ASSERT_NE(whole, nullptr);
    SDL_UpdateTexture(whole, nullptr, scaled.data(), width * 4);
    SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(whole, c.alpha);
    ClearScreen();
    DrawSprite(nothing, 0.0f, 0.0f, 0);  // so that the clear is done
    SDL_FRect placed{c.x, c.y, static_cast<float>(width), static_cast<float>(height)};
    SDL_RenderCopyF(renderer, whole, nullptr, &placed);
    EXPECT_TRUE(kept == Frame()) << "at (" << c.x << ", " << c.y << ") scaled " << c.scaleX << " x "
                                 << c.scaleY << ", alpha " << int{c.alpha};
    SDL_DestroyTexture(whole);
    ShowFrame(-1);
  }
}

// However many large sprites are drawn, the scaled cells kept hold at most four screens' worth of
// pixels: the ones beyond are scaled by SDL at each draw.
TEST_F(SdlRenderer, KeptScaledSpritesHoldAtMostFourScreensOfPixels) {
  TImage* image = Load(EncodePng(2, 2, Fill(2, 2, 255, 0, 0, 128)), 0);
  ASSERT_NE(image, nullptr);
  for (int frame = 0; frame < 3; ++frame) {
    ClearScreen();
    for (int size = 0; size < 6; ++size) {  // six sizes of nearly a screen each
      SetDrawScale(390.0f + static_cast<float>(size), 290.0f + static_cast<float>(size));
      DrawSprite(image, 0.0f, 0.0f, 0);
    }
    ShowFrame(-1);
  }
  EXPECT_GT(backend_->Drawing().Scaled().Pixels(), 3 * 780 * 580);
  EXPECT_LE(backend_->Drawing().Scaled().Pixels(), 4 * 800 * 600);
}

// A window larger than the picture shows it scaled to fit, letterboxed: what is drawn lands on the
// same picture points as in a window of the picture's size (a turned sprite too, which SDL's
// software renderer alone would place off by the bar's width), and the bars take the clear colour.
TEST(SdlLetterbox, AScaledWindowShowsThePictureAsDrawn) {
  std::unique_ptr<SdlBackend> backend = OpenOffscreenDisplay();
  ASSERT_NE(backend, nullptr);
  SDL_Window* window = SDL_RenderGetWindow(backend->Drawing().Renderer());
  SDL_SetWindowSize(window, 1920, 1080);  // 1.8 times the picture, bars 240 pixels wide
  ShowFrame(-1);
  static std::vector<unsigned char> png = EncodePng(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
  RegisterAsset("letterbox/red-green", png.data(), static_cast<int>(png.size()));
  TImage* image = LoadSprite("incbin::letterbox/red-green", LOAD_AUTOMATIC);
  ASSERT_NE(image, nullptr);
  SetClearColor(0, 0, 200);
  ClearScreen();
  SetDrawScale(20.0f, 10.0f);
  SetDrawRotation(90.0f);
  DrawSprite(image, 300.0f, 200.0f, 0);
  SetDrawRotation(0.0f);
  DrawSprite(image, 500.0f, 400.0f, 0);
  ShowFrame(-1);

  ASSERT_EQ(SDL_GetWindowSurface(window)->w, 1920);
  // The window's pixel over a point of the picture, or at (x, y) of the window itself.
  auto windowPixel = [&](int x, int y) {
    const SDL_Surface* shown = SDL_GetWindowSurface(window);
    Uint32 value = static_cast<const Uint32*>(shown->pixels)[y * shown->pitch / 4 + x];
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(value, shown->format, &r, &g, &b);
    return Rgb{r, g, b};
  };
  auto picturePixel = [&](int x, int y) { return windowPixel(240 + x * 9 / 5, y * 9 / 5); };
  struct Case {
    int x, y;
    Rgb expected;
  };
  // The texels' centres, where filtered sampling gives their own colours.
  for (const Case& c :
       {Case{295, 210, {255, 0, 0}}, Case{295, 230, {0, 255, 0}}, Case{305, 210, {0, 0, 200}},
        Case{510, 405, {255, 0, 0}}, Case{530, 405, {0, 255, 0}}, Case{545, 405, {0, 0, 200}}}) {
    Rgb actual = picturePixel(c.x, c.y);
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_NEAR(actual[channel], c.expected[channel], 8)
          << "picture point (" << c.x << ", " << c.y << ") channel " << channel;
    }
  }
  for (int x : {0, 239, 1680, 1919})
    EXPECT_EQ(windowPixel(x, 540), (Rgb{0, 0, 200})) << "bar at x " << x;
  // Made anew at the size it had, the window gets its bars cleared again. (SDL may give it the
  // same memory: what was there is made to stand out.)
  SDL_Surface* before = SDL_GetWindowSurface(window);
  SDL_FillRect(before, nullptr, SDL_MapRGB(before->format, 255, 0, 0));
  SDL_SetWindowSize(window, 800, 600);
  SDL_SetWindowSize(window, 1920, 1080);
  ShowFrame(-1);
  for (int x : {0, 1919})
    EXPECT_EQ(windowPixel(x, 540), (Rgb{0, 0, 200})) << "bar at x " << x << " after a resize";
  EXPECT_NEAR(picturePixel(510, 405)[0], 255, 8);
}

// The picture scaled to a window of any size shows what SDL's own stretch of it shows, pixel for
// pixel, bars and all.
TEST(SdlLetterbox, ThePictureScaledRowByRowShowsWhatSdlsStretchShows) {
  std::unique_ptr<SdlBackend> backend = OpenOffscreenDisplay();
  ASSERT_NE(backend, nullptr);
  // Texels of no pattern, so that every texel sampled shows where it came from.
  std::vector<uint8_t> noise(800 * 600 * 4);
  uint32_t seed = 12345;
  for (size_t i = 0; i < noise.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    noise[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(seed >> 16);
  }
  static std::vector<unsigned char> png = EncodePng(800, 600, noise);
  RegisterAsset("letterbox/noise", png.data(), static_cast<int>(png.size()));
  TImage* image = LoadSprite("incbin::letterbox/noise", 0);
  ASSERT_NE(image, nullptr);
  SDL_Renderer* renderer = backend->Drawing().Renderer();
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  auto shown = [&] {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    return std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(surface->pitch) * surface->h);
  };
  SetClearColor(10, 20, 200);
  for (auto [w, h] : {std::pair{1920, 1080},
                      {1440, 1080},
                      {1366, 768},
                      {1024, 768},
                      {801, 601},
                      {1280, 1024},
                      {2560, 1440},
                      {1000, 1000},
                      {3001, 1999},
                      {700, 500}}) {
    SDL_SetWindowSize(window, w, h);
    ShowFrame(-1);  // the frame after it is drawn for the new size
    ClearScreen();
    DrawSprite(image, 0.0f, 0.0f, 0);
    ShowFrame(-1);
    ASSERT_EQ(SDL_GetWindowSurface(window)->w, w);
    std::vector<uint8_t> scaledHere = shown();
    // SDL's own stretch of the same canvas onto the window, over bars cleared as the frame's.
    ASSERT_NE(backend->Drawing().Canvas(), nullptr);
    // The row-by-row scaling takes only a canvas in the window's 32-bit pixels; without one it
    // would leave the stretch to SDL, and the comparison below would be of SDL with itself.
    Uint32 canvasFormat = 0;
    ASSERT_EQ(
        SDL_QueryTexture(backend->Drawing().Canvas(), &canvasFormat, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(canvasFormat, SDL_GetWindowSurface(window)->format->format) << w << " x " << h;
    ASSERT_EQ(SDL_BYTESPERPIXEL(canvasFormat), 4);
    SDL_SetRenderDrawColor(renderer, 10, 20, 200, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, backend->Drawing().Canvas(), nullptr, nullptr);
    SDL_RenderFlush(renderer);
    EXPECT_TRUE(scaledHere == shown()) << w << " x " << h;
  }
}

// OpenGL that the processor draws is known by its renderer's name (GL_RENDERER); the game then
// draws with SDL's software renderer.
TEST(RendererChoice, OpenGlDrawnByTheProcessorIsKnownByItsName) {
  struct Case {
    const char* name;
    bool byProcessor;
  };
  for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                        Case{"Software Rasterizer", true}, Case{"GDI Generic", true},
                        Case{"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
                        Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                        Case{"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)", false},
                        Case{"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false}, Case{"-", false}}) {
    EXPECT_EQ(SoftwareRasteriser(c.name), c.byProcessor) << c.name;
  }
}

}  // namespace
