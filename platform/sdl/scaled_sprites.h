// The scaled sprites kept for SDL's software renderer, within their budget and until they expire.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pictures/picture.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

// A scaled cell kept: the texture of its visible box alone (the bounding box of its texels that
// are not wholly clear), and where the box lies in the cell as drawn. The clear texels outside it
// would leave the frame as it was, so they are not blended at all.
struct KeptCell {
  SDL_Texture* handle;  // nullptr: none kept
  int x, y, w, h;       // the box, in pixels of the cell as drawn
};

// SDL's software renderer scales and blends each texel of a scaled sprite on every draw, at
// several times the cost of blending ready pixels: a sprite drawn at the same size in a later
// frame (a balloon keeps its size) is scaled once then, and kept while it goes on being drawn.
// The slots are reused, so that frames that make no new cell allocate nothing.
class ScaledSprites {
 public:
  ScaledSprites() = default;
  ~ScaledSprites();
  ScaledSprites(const ScaledSprites&) = delete;
  ScaledSprites& operator=(const ScaledSprites&) = delete;

  // Makes cells with the renderer, for a game of width x height pixels.
  void Open(SDL_Renderer* renderer, int width, int height);
  // The texture's picture, whose cells are scaled here where `kept`; its cells made before are
  // dropped, as they show the old texels.
  void SetPicture(int texture, const Picture& picture, bool kept);
  // The scaled cell ready to draw unscaled, or none where SDL is left to scale it.
  KeptCell Handle(int texture, const SDL_Rect& source, int width, int height);
  // Ends a presented frame: cells no longer drawn are not kept.
  void FramePresented();
  // Destroys every cell, before the renderer that made them goes.
  void Clear();
  // The pixels of the cells kept now, at the sizes they are drawn.
  int64_t Pixels() const { return pixels_; }

 private:
  struct Cell {
    int texture, x, y, w, h, width, height;  // the cell of the texture, and the size drawn
    KeptCell kept;                           // no handle: asked for once so far
    int64_t lastFrame;                       // the frame that last asked for it; -1: a free slot
  };
  // A picture's texels, ARGB, where its cells may be scaled here (none otherwise).
  struct Source {
    std::vector<uint32_t> texels;
    int width = 0, height = 0;
  };
  // Destroys the cells it names.
  void Drop(const std::function<bool(const Cell&)>& dropped);

  // A cell not drawn for this many frames is dropped: a second of them.
  static constexpr int64_t kExpiryFrames = 85;
  // The kept cells hold at most this many screens' worth of pixels (level 5's balloons take
  // 1.4); beyond it SDL scales each draw itself, as a sprite that grows frame by frame
  // would otherwise keep a cell of each of its sizes. A cell counts at the size it is drawn,
  // its clear texels too: which sprites are kept does not hang on their shapes.
  static constexpr int64_t kBudgetScreens = 4;

  SDL_Renderer* renderer_ = nullptr;
  int64_t budget_ = 0;           // the pixels the cells may hold
  std::vector<Source> sources_;  // by texture
  std::vector<Cell> cells_;
  std::vector<uint32_t> scaledTexels_;
  int64_t pixels_ = 0;  // the pixels of the cells kept now
  int64_t frame_ = 0;   // frames presented
};
