// The scaled sprites kept for SDL's software renderer: made, reused, expired.
#include "scaled_sprites.h"

#include <SDL.h>

#include <algorithm>

#include "texels.h"

namespace {

// A cell of the texels scaled to width x height, into `scaled`, sampled as SDL's software renderer
// samples the nearest texel: in 16.16 fixed point, from half a step in.
void ScaleNearest(const std::vector<uint32_t>& texels, int pitch, const SDL_Rect& source, int width,
                  int height, std::vector<uint32_t>& scaled) {
  scaled.resize(static_cast<size_t>(width) * height);
  // Rounding the steps down keeps the last position inside the source: 40 texels drawn 60 wide
  // step by 43690 from 21845, so the columns take texels 0, 0, 1 and the last one takes 39. Zero
  // sizes would divide by zero; Handle turns them away first.
  const int stepX = (source.w << 16) / width, stepY = (source.h << 16) / height;
  uint32_t* out = scaled.data();
  for (uint32_t y = 0, posY = stepY / 2; y < static_cast<uint32_t>(height); ++y, posY += stepY) {
    const uint32_t* row = &texels[static_cast<size_t>(source.y + (posY >> 16)) * pitch + source.x];
    for (uint32_t x = 0, posX = stepX / 2; x < static_cast<uint32_t>(width); ++x, posX += stepX) {
      *out++ = row[posX >> 16];
    }
  }
}

}  // namespace

ScaledSprites::~ScaledSprites() { Clear(); }

void ScaledSprites::Open(SDL_Renderer* renderer, int width, int height) {
  renderer_ = renderer;
  // An 800 x 600 game gets 1,920,000 pixels, at four bytes each.
  budget_ = kBudgetScreens * width * height;
}

void ScaledSprites::SetPicture(int texture, const Picture& picture, bool kept) {
  if (texture >= static_cast<int>(sources_.size())) sources_.resize(texture + 1);
  Source& source = sources_[texture];
  source.texels.clear();
  // Texels left empty make Handle return nullptr for this texture, so SDL scales it.
  if (kept) source.texels = TexturePixels(picture, kTextureFormat);
  source.width = picture.width;
  source.height = picture.height;
  Drop([texture](const Cell& cell) { return cell.texture == texture; });
}

void ScaledSprites::Drop(const std::function<bool(const Cell&)>& dropped) {
  for (Cell& cell : cells_) {
    // Free slots are passed over, so no predicate has to allow for their -1 and no pixels are
    // subtracted twice.
    if (cell.lastFrame < 0 || !dropped(cell)) continue;
    if (cell.handle != nullptr) {
      SDL_DestroyTexture(cell.handle);
      pixels_ -= static_cast<int64_t>(cell.width) * cell.height;
    }
    cell.handle = nullptr;
    cell.lastFrame = -1;
  }
}

SDL_Texture* ScaledSprites::Handle(int texture, const SDL_Rect& source, int width, int height) {
  const Source& picture = sources_[texture];
  const SDL_Rect whole{0, 0, picture.width, picture.height};
  SDL_Rect within;
  // A cell reaching past the picture's edge would have ScaleNearest read outside the texels.
  bool cellInPicture =
      SDL_IntersectRect(&source, &whole, &within) && SDL_RectEquals(&within, &source);
  bool scaled = width > 0 && height > 0 && (width != source.w || height != source.h);
  if (picture.texels.empty() || !cellInPicture || !scaled) return nullptr;
  Cell wanted{texture, source.x, source.y, source.w, source.h, width, height, nullptr, frame_};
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
    // The first request only notes the size. A sprite that changes size every frame thus never
    // costs a texture.
    return nullptr;
  }
  const int64_t pixels = static_cast<int64_t>(width) * height;
  // Only a request in a later frame makes the texture, not a second draw in the same one. Over
  // budget, or if SDL fails, the handle stays null and the next frame's request tries again.
  if (cell->handle == nullptr && cell->lastFrame < frame_ && pixels_ + pixels <= budget_) {
    cell->handle =
        SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STATIC, width, height);
    if (cell->handle != nullptr) {
      pixels_ += pixels;
      ScaleNearest(picture.texels, picture.width, source, width, height, scaledTexels_);
      SDL_UpdateTexture(cell->handle, nullptr, scaledTexels_.data(), width * 4);
      SDL_SetTextureBlendMode(cell->handle, SDL_BLENDMODE_BLEND);
    }
  }
  cell->lastFrame = frame_;
  return cell->handle;
}

void ScaledSprites::FramePresented() {
  // With 85 frames to expiry, a cell last asked for in frame 10 survives the end of frame 94 and
  // goes at the end of frame 95.
  Drop([this](const Cell& cell) { return cell.lastFrame <= frame_ - kExpiryFrames; });
  ++frame_;
}

void ScaledSprites::Clear() {
  // The slots stay, marked free, so a second call finds nothing to destroy.
  Drop([](const Cell&) { return true; });
}
