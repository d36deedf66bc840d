// The scaled sprites kept for SDL's software renderer: made, reused, expired.
#include "scaled_sprites.h"

#include <SDL.h>

#include <algorithm>

#include "nearest_stretch.h"
#include "texels.h"

namespace {

// The bounding box of the texels with any alpha, in a picture of width x height texels; empty
// (w = 0) where every texel is clear.
SDL_Rect VisibleBox(const std::vector<uint32_t>& texels, int width, int height) {
  // The bounds start inside out, so the first visible texel sets them all, and `right` stays -1
  // when there is none.
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = &texels[static_cast<size_t>(y) * width];
    for (int x = 0; x < width; ++x) {
      // Alpha is the top byte of a texel.
      if ((row[x] >> 24) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (right < 0) return {0, 0, 0, 0};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

// Must run while the renderer still exists, since SDL frees a renderer's textures along with it.
ScaledSprites::~ScaledSprites() { Clear(); }

void ScaledSprites::Open(SDL_Renderer* renderer, int width, int height) {
  renderer_ = renderer;
  budget_ = kBudgetScreens * width * height;
}

void ScaledSprites::SetPicture(int texture, const Picture& picture, bool kept) {
  if (texture >= static_cast<int>(sources_.size())) sources_.resize(texture + 1);
  Source& source = sources_[texture];
  // With `kept` false the texels stay empty, and Handle then returns nothing for this texture.
  source.texels.clear();
  if (kept) source.texels = TexturePixels(picture, kTextureFormat);
  source.width = picture.width;
  source.height = picture.height;
  // Cells scaled from the earlier picture would go on showing it.
  Drop([texture](const Cell& cell) { return cell.texture == texture; });
}

void ScaledSprites::Drop(const std::function<bool(const Cell&)>& dropped) {
  for (Cell& cell : cells_) {
    // A negative lastFrame marks a free slot, which Handle reuses; slots are not erased.
    if (cell.lastFrame < 0 || !dropped(cell)) continue;
    if (cell.kept.handle != nullptr) {
      SDL_DestroyTexture(cell.kept.handle);
      // Gives back exactly what Handle charged, the full scaled size and not the smaller visible
      // box; the two must agree or the budget drifts.
      pixels_ -= static_cast<int64_t>(cell.width) * cell.height;
    }
    cell.kept = {};
    cell.lastFrame = -1;
  }
}

KeptCell ScaledSprites::Handle(int texture, const SDL_Rect& source, int width, int height) {
  const Source& picture = sources_[texture];
  const SDL_Rect whole{0, 0, picture.width, picture.height};
  SDL_Rect within;
  // True only when the source rectangle lies wholly inside the picture, which keeps ScaleNearest
  // from reading past the texels.
  bool cellInPicture =
      SDL_IntersectRect(&source, &whole, &within) && SDL_RectEquals(&within, &source);
  bool scaled = width > 0 && height > 0 && (width != source.w || height != source.h);
  if (picture.texels.empty() || !cellInPicture || !scaled) return {};
  Cell wanted{texture, source.x, source.y, source.w, source.h, width, height, {}, frame_};
  auto same = [&](const Cell& cell) {
    return cell.lastFrame >= 0 && cell.texture == texture && cell.x == source.x &&
           cell.y == source.y && cell.w == source.w && cell.h == source.h && cell.width == width &&
           cell.height == height;
  };
  auto cell = std::find_if(cells_.begin(), cells_.end(), same);
  if (cell == cells_.end()) {
    auto free =
        std::find_if(cells_.begin(), cells_.end(), [](const Cell& c) { return c.lastFrame < 0; });
    if (free != cells_.end()) {
      *free = wanted;
    } else {
      cells_.push_back(wanted);
    }
    // The first request only notes the cell; no texture is made yet.
    return {};
  }
  const int64_t pixels = static_cast<int64_t>(width) * height;
  // A texture is made when the cell is asked for again in a later frame: noted in frame 10, it can
  // be made in frame 11, but not by a second request within frame 10. Over budget, nothing is made
  // and a later frame tries again.
  if (cell->kept.handle == nullptr && cell->lastFrame < frame_ && pixels_ + pixels <= budget_) {
    ScaleNearest(picture.texels, picture.width, source, width, height, scaledTexels_);
    SDL_Rect box = VisibleBox(scaledTexels_, width, height);
    // A cell wholly clear keeps one clear texel, which draws nothing.
    if (box.w == 0) box = {0, 0, 1, 1};
    cell->kept = {
        SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STATIC, box.w, box.h), box.x,
        box.y, box.w, box.h};
    if (cell->kept.handle != nullptr) {
      pixels_ += pixels;
      // Starts at the box's first texel but steps by whole scaled rows, in bytes, to skip what
      // lies outside the box.
      SDL_UpdateTexture(cell->kept.handle, nullptr,
                        &scaledTexels_[static_cast<size_t>(box.y) * width + box.x], width * 4);
      SDL_SetTextureBlendMode(cell->kept.handle, SDL_BLENDMODE_BLEND);
    }
  }
  // Set even when no texture was made, so a cell still in use does not expire.
  cell->lastFrame = frame_;
  return cell->kept;
}

void ScaledSprites::FramePresented() {
  // A cell last used in frame f goes at the end of frame f + kExpiryFrames, as the counter moves
  // on only afterwards.
  Drop([this](const Cell& cell) { return cell.lastFrame <= frame_ - kExpiryFrames; });
  ++frame_;
}

void ScaledSprites::Clear() {
  Drop([](const Cell&) { return true; });
}
