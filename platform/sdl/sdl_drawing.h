// The game's frames drawn through SDL's renderer: textures, the canvas, the letterbox bars,
// present.
#pragma once

#include <cstdint>
#include <vector>

#include "core/backend.h"
#include "scaled_sprites.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

// Whether a failure SDL reported was for want of memory.
bool SaysOutOfMemory(const char* sdlError);

class SdlDrawing {
 public:
  SdlDrawing() = default;
  ~SdlDrawing();
  SdlDrawing(const SdlDrawing&) = delete;
  SdlDrawing& operator=(const SdlDrawing&) = delete;

  // Chooses the window's renderer and draws the game's width x height pixels with it, letterboxed;
  // throws DisplayError.
  void Open(SDL_Window* window, int width, int height);
  bool IsOpen() const { return renderer_ != nullptr; }

  int CreateTexture(const Picture& picture, bool filtered);
  void UpdateTexture(int texture, const Picture& picture);
  void Draw(const SpriteDraw& draw);
  // The colour frames are cleared to, and the letterbox bars with them: kept even while nothing is
  // drawn.
  void SetClearColour(uint8_t r, uint8_t g, uint8_t b);
  // Clears the frame to the clear colour, as late as the next draw or present: a frame that begins
  // with an opaque picture over all of it is not cleared at all, as nothing of the clear would
  // show.
  void Clear();
  void Present(bool waitForSync);
  // Whether a present can wait for the display's refresh: SDL's software renderer only sleeps
  // for a refresh of its own, and a display that reports no refresh rate has none to wait for.
  bool PresentCanWait() const;
  // Where a point of the game's picture shows in the window, in window pixels.
  void GameToWindow(float x, float y, int& windowX, int& windowY);

  SDL_Renderer* Renderer() const { return renderer_; }
  // The SDL texture behind a handle from CreateTexture (nullptr for none).
  SDL_Texture* TextureHandle(int texture) const;
  const ScaledSprites& Scaled() const { return scaled_; }
  // The texture the frame is drawn on before it is scaled to the window (nullptr: none).
  SDL_Texture* Canvas() const { return canvas_; }

 private:
  // Whether the next frame is drawn on the canvas: with the software renderer, whenever the
  // window does not show the picture pixel for pixel.
  void ChooseCanvas();
  void MakeCanvas();
  // Points the renderer at the window or at the canvas. SDL maps between the game's pixels and
  // the window's only while the window is the target.
  void DrawOnWindow();
  void DrawOnCanvas();
  // Does the clear still pending, before anything else is drawn or the frame is presented.
  void FinishClear();
  // Scales the canvas onto the window's pixels itself, each row of the picture once: SDL's own
  // stretch computes every pixel. False, with nothing done, where the window's pixels are not
  // the canvas's kind or the picture would not lie wholly within them.
  bool StretchCanvas();
  // Clears the letterbox bars where the window does not keep them from the frame before.
  void ClearBars();
  // The format the renderer copies a picture from fastest: the window's own for an opaque picture
  // on the software renderer.
  uint32_t TextureFormat(bool opaque);
  // An SDL texture holding the picture's texels, in that format.
  SDL_Texture* MakeTextureHandle(const Picture& picture, bool filtered, bool opaque);
  // Whether the picture's cells are scaled by the scaled sprites rather than by SDL.
  bool KeepsScaledCells(bool opaque, bool filtered) const;
  // Notes the window's pixels made anew.
  static int WatchWindow(void* drawing, SDL_Event* event);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  struct Texture {
    SDL_Texture* handle;
    bool opaque;    // every texel has alpha 255
    bool filtered;  // scaled with linear filtering
    int blendMode;  // the SDL_BlendMode last set on the handle
    int width, height;
  };
  std::vector<Texture> textures_;
  // Whether the draw puts an opaque texel on every pixel of the frame's target.
  bool CoversFrame(const SpriteDraw& draw, const Texture& texture, uint8_t alpha) const;
  ScaledSprites scaled_;
  bool softwareRenderer_ = false;
  // The frame is drawn one game pixel to one pixel of the target: a sprite's size is its size on
  // the target.
  bool drawnAtGameSize_ = false;
  int width_ = 0;  // the game's picture
  int height_ = 0;
  bool vsync_ = false;
  // The software renderer scales each sprite to a larger window on its own, which costs far more
  // than drawing the frame at the game's size and scaling it once: the frame is drawn on this
  // texture of the game's size, then scaled to the window as it is presented.
  SDL_Texture* canvas_ = nullptr;
  uint32_t canvasFormat_ = 0;
  std::vector<uint32_t> canvasPixels_;  // the canvas read back, to be scaled to the window
  bool frameOnCanvas_ = false;          // the frame being drawn goes to the canvas
  bool canvasTarget_ = false;           // the renderer's target is the canvas now
  struct {
    int w, h;
    uint8_t r, g, b;
  } barsCleared_{};  // the window size and colour of the letterbox bars last cleared
  uint8_t clearRed_ = 0, clearGreen_ = 0, clearBlue_ = 0;
  bool clearPending_ = false;  // a clear asked for and not yet done
};
