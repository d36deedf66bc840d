// The game's frames drawn through SDL's renderer, on the window or on a canvas scaled to it.
#include "sdl_drawing.h"

#include <SDL.h>

#include <cstring>
#include <new>

#include "nearest_stretch.h"
#include "sdl_renderer_choice.h"
#include "texels.h"

namespace {

bool Opaque(const Picture& picture) {
  for (size_t i = 3; i < picture.rgba.size(); i += 4) {
    if (picture.rgba[i] != 255) return false;
  }
  return true;
}

// Where the cell lands: the handle at (x, y), the cell scaled about it.
SDL_FRect Target(const SpriteDraw& draw) {
  const DrawState& state = draw.state;
  return {draw.x - draw.handleX * state.scaleX, draw.y - draw.handleY * state.scaleY,
          draw.width * state.scaleX, draw.height * state.scaleY};
}

}  // namespace

bool SaysOutOfMemory(const char* sdlError) { return std::strcmp(sdlError, "Out of memory") == 0; }

SdlDrawing::~SdlDrawing() {
  SDL_DelEventWatch(WatchWindow, this);
  for (const Texture& texture : textures_) SDL_DestroyTexture(texture.handle);
  scaled_.Clear();
  if (canvas_ != nullptr) SDL_DestroyTexture(canvas_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
}

void SdlDrawing::Open(SDL_Window* window, int width, int height) {
  window_ = window;
  width_ = width;
  height_ = height;
  SDL_AddEventWatch(WatchWindow, this);
  ChosenRenderer chosen = ChooseRenderer(window_);
  renderer_ = chosen.renderer;
  vsync_ = chosen.vsync;
  // The game draws in its own pixels; a larger display shows them scaled to fit, letterboxed.
  SDL_RenderSetLogicalSize(renderer_, width, height);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RendererInfo info;
  softwareRenderer_ =
      SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (softwareRenderer_) MakeCanvas();
  scaled_.Open(renderer_, width, height);
  ChooseCanvas();
}

void SdlDrawing::MakeCanvas() {
  // A GPU scales each sprite at no cost worth saving; the software renderer gets a canvas. It has
  // the window's own pixel format: what is blended onto it comes out as on the window, and
  // scaling it to the window is a plain stretch.
  for (Uint32 format : {SDL_GetWindowPixelFormat(window_), kTextureFormat}) {
    canvas_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width_, height_);
    canvasFormat_ = format;
    if (canvas_ != nullptr) break;
  }
  if (canvas_ != nullptr) {
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeNearest);
  }
}

void SdlDrawing::ChooseCanvas() {
  DrawOnWindow();
  int w = 0, h = 0;
  bool sized = SDL_GetRendererOutputSize(renderer_, &w, &h) == 0;
  frameOnCanvas_ = canvas_ != nullptr && sized && (w != width_ || h != height_);
  drawnAtGameSize_ =
      softwareRenderer_ && (frameOnCanvas_ || (sized && w == width_ && h == height_));
}

void SdlDrawing::DrawOnWindow() {
  if (!canvasTarget_) return;
  SDL_SetRenderTarget(renderer_, nullptr);
  canvasTarget_ = false;
}

void SdlDrawing::DrawOnCanvas() {
  if (!frameOnCanvas_ || canvasTarget_) return;
  SDL_SetRenderTarget(renderer_, canvas_);
  canvasTarget_ = true;
}

void SdlDrawing::GameToWindow(float x, float y, int& windowX, int& windowY) {
  DrawOnWindow();
  SDL_RenderLogicalToWindow(renderer_, x, y, &windowX, &windowY);
}

int SdlDrawing::WatchWindow(void* drawing, SDL_Event* event) {
  // SDL makes the window's pixels anew, the bars' among them, even at the size it had.
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    static_cast<SdlDrawing*>(drawing)->barsCleared_ = {};
  }
  return 0;
}

Uint32 SdlDrawing::TextureFormat(bool opaque) {
  // The software renderer copies an opaque picture in the window's format as whole rows; from
  // any other format it converts each texel.
  Uint32 windowFormat = SDL_GetWindowPixelFormat(window_);
  bool windowFormatFits = SDL_BYTESPERPIXEL(windowFormat) == 4 &&
                          !SDL_ISPIXELFORMAT_ALPHA(windowFormat) &&
                          !SDL_ISPIXELFORMAT_INDEXED(windowFormat);
  return softwareRenderer_ && opaque && windowFormatFits ? windowFormat : kTextureFormat;
}

SDL_Texture* SdlDrawing::MakeTextureHandle(const Picture& picture, bool filtered, bool opaque) {
  Uint32 format = TextureFormat(opaque);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
  if (texture == nullptr) {
    // A picture the renderer cannot take is not drawn; a game without the memory for its
    // pictures cannot go on.
    if (SaysOutOfMemory(SDL_GetError())) throw std::bad_alloc();
    return nullptr;
  }
  SDL_UpdateTexture(texture, nullptr, TexturePixels(picture, format).data(), picture.width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return texture;
}

bool SdlDrawing::KeepsScaledCells(bool opaque, bool filtered) const {
  return softwareRenderer_ && !opaque && !filtered;
}

int SdlDrawing::CreateTexture(const Picture& picture, bool filtered) {
  bool opaque = Opaque(picture);
  SDL_Texture* handle = MakeTextureHandle(picture, filtered, opaque);
  if (handle == nullptr) return -1;
  textures_.push_back(
      {handle, opaque, filtered, SDL_BLENDMODE_BLEND, picture.width, picture.height});
  int texture = static_cast<int>(textures_.size()) - 1;
  scaled_.SetPicture(texture, picture, KeepsScaledCells(opaque, filtered));
  return texture;
}

void SdlDrawing::UpdateTexture(int texture, const Picture& picture) {
  if (texture < 0 || texture >= static_cast<int>(textures_.size())) return;
  Texture& updated = textures_[texture];
  bool opaque = Opaque(picture);
  Uint32 format = TextureFormat(opaque);
  if (format == TextureFormat(updated.opaque)) {
    SDL_UpdateTexture(updated.handle, nullptr, TexturePixels(picture, format).data(),
                      picture.width * 4);
  } else if (SDL_Texture* handle = MakeTextureHandle(picture, updated.filtered, opaque)) {
    SDL_DestroyTexture(updated.handle);
    updated.handle = handle;
    updated.blendMode = SDL_BLENDMODE_BLEND;
  } else {
    return;
  }
  updated.opaque = opaque;
  scaled_.SetPicture(texture, picture, KeepsScaledCells(opaque, updated.filtered));
}

void SdlDrawing::Draw(const SpriteDraw& draw) {
  if (draw.texture < 0 || draw.texture >= static_cast<int>(textures_.size())) return;
  DrawOnCanvas();
  Texture& texture = textures_[draw.texture];
  const DrawState& state = draw.state;
  // The mask blend's texture already holds only opaque and clear texels.
  uint8_t alpha = state.blend == BLEND_MASK ? 255 : state.alpha255;
  if (clearPending_ && CoversFrame(draw, texture, alpha)) clearPending_ = false;
  FinishClear();
  // An opaque picture at full alpha hides what lies below: copying it gives the same pixels as
  // blending it, at a fraction of the software renderer's cost.
  int blendMode = texture.opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (blendMode != texture.blendMode) {
    SDL_SetTextureBlendMode(texture.handle, static_cast<SDL_BlendMode>(blendMode));
    texture.blendMode = blendMode;
  }
  SDL_SetTextureAlphaMod(texture.handle, alpha);
  SDL_Rect source{draw.srcX, draw.srcY, draw.width, draw.height};
  // The cell is turned clockwise about its handle.
  SDL_FRect target = Target(draw);
  if (state.rotation == 0.0f) {
    // The software renderer takes a sprite's place and size in whole pixels, cut toward zero.
    int width = static_cast<int>(target.w), height = static_cast<int>(target.h);
    KeptCell kept = blendMode == SDL_BLENDMODE_BLEND && drawnAtGameSize_
                        ? scaled_.Handle(draw.texture, source, width, height)
                        : KeptCell{};
    if (kept.handle != nullptr) {
      // Only the visible box is blended, from where it lies in the cell placed in whole pixels.
      SDL_SetTextureAlphaMod(kept.handle, alpha);
      SDL_Rect placed{static_cast<int>(target.x) + kept.x, static_cast<int>(target.y) + kept.y,
                      kept.w, kept.h};
      SDL_RenderCopy(renderer_, kept.handle, nullptr, &placed);
      return;
    }
    SDL_RenderCopyF(renderer_, texture.handle, &source, &target);
    return;
  }
  SDL_FPoint centre{draw.handleX * state.scaleX, draw.handleY * state.scaleY};
  SDL_RenderCopyExF(renderer_, texture.handle, &source, &target, state.rotation, &centre,
                    SDL_FLIP_NONE);
}

void SdlDrawing::SetClearColour(uint8_t r, uint8_t g, uint8_t b) {
  clearRed_ = r;
  clearGreen_ = g;
  clearBlue_ = b;
}

void SdlDrawing::Clear() { clearPending_ = true; }

void SdlDrawing::FinishClear() {
  if (!clearPending_) return;
  clearPending_ = false;
  DrawOnCanvas();
  SDL_SetRenderDrawColor(renderer_, clearRed_, clearGreen_, clearBlue_, 255);
  SDL_RenderClear(renderer_);
}

bool SdlDrawing::CoversFrame(const SpriteDraw& draw, const Texture& texture, uint8_t alpha) const {
  // Only a target of the picture's own size has no bars that the clear would colour too.
  const DrawState& state = draw.state;
  if (!drawnAtGameSize_ || !texture.opaque || alpha != 255 || state.rotation != 0.0f) return false;
  bool cellInTexture = draw.srcX >= 0 && draw.srcY >= 0 && draw.width > 0 && draw.height > 0 &&
                       draw.srcX + draw.width <= texture.width &&
                       draw.srcY + draw.height <= texture.height;
  // The sprite's place and size in whole pixels, as the software renderer takes them.
  SDL_FRect target = Target(draw);
  int x = static_cast<int>(target.x), y = static_cast<int>(target.y);
  int w = static_cast<int>(target.w), h = static_cast<int>(target.h);
  return cellInTexture && x <= 0 && y <= 0 && x + w >= width_ && y + h >= height_;
}

void SdlDrawing::Present(bool waitForSync) {
  if (waitForSync != vsync_) {
    SDL_RenderSetVSync(renderer_, waitForSync ? 1 : 0);
    vsync_ = waitForSync;
  }
  FinishClear();
  if (frameOnCanvas_ && !StretchCanvas()) {
    DrawOnWindow();
    ClearBars();
    SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
  }
  SDL_RenderPresent(renderer_);
  scaled_.FramePresented();
  ChooseCanvas();
}

bool SdlDrawing::StretchCanvas() {
  SDL_Surface* shown = SDL_GetWindowSurface(window_);
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  // The window's pixels in the canvas's format, one to each of the window's points.
  if (shown == nullptr || shown->format->format != canvasFormat_ ||
      SDL_BYTESPERPIXEL(canvasFormat_) != 4 || SDL_MUSTLOCK(shown) || shown->w != windowWidth ||
      shown->h != windowHeight) {
    return false;
  }
  DrawOnWindow();
  // Where the renderer would scale the picture to: its viewport, whose size SDL takes to the
  // game's pixels and back in floats, cut toward zero.
  int left = 0, top = 0, right = 0, bottom = 0;
  SDL_RenderLogicalToWindow(renderer_, 0.0f, 0.0f, &left, &top);
  SDL_RenderLogicalToWindow(renderer_, static_cast<float>(width_), static_cast<float>(height_),
                            &right, &bottom);
  float scaleX = 1.0f, scaleY = 1.0f;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  const int width = static_cast<int>(static_cast<float>(right - left) / scaleX * scaleX);
  const int height = static_cast<int>(static_cast<float>(bottom - top) / scaleY * scaleY);
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > shown->w ||
      top + height > shown->h) {
    return false;
  }
  DrawOnCanvas();
  canvasPixels_.resize(static_cast<size_t>(width_) * height_);
  if (SDL_RenderReadPixels(renderer_, nullptr, canvasFormat_, canvasPixels_.data(), width_ * 4) !=
      0) {
    return false;
  }
  DrawOnWindow();
  ClearBars();
  SDL_RenderFlush(renderer_);  // the bars are on the window before the picture goes over them
  const int pitch = shown->pitch / 4;
  StretchNearest(canvasPixels_.data(), width_, width_, height_,
                 static_cast<uint32_t*>(shown->pixels) + static_cast<size_t>(top) * pitch + left,
                 pitch, width, height);
  return true;
}

bool SdlDrawing::PresentCanWait() const {
  SDL_DisplayMode mode{};
  bool refreshReported =
      SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
      mode.refresh_rate > 0;
  return !softwareRenderer_ && refreshReported;
}

void SdlDrawing::ClearBars() {
  // The window keeps its pixels between frames: the bars need clearing only once the window
  // has new ones or the clear colour has changed.
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w != barsCleared_.w || h != barsCleared_.h || clearRed_ != barsCleared_.r ||
      clearGreen_ != barsCleared_.g || clearBlue_ != barsCleared_.b) {
    SDL_SetRenderDrawColor(renderer_, clearRed_, clearGreen_, clearBlue_, 255);
    SDL_RenderClear(renderer_);
    barsCleared_ = {w, h, clearRed_, clearGreen_, clearBlue_};
  }
}

SDL_Texture* SdlDrawing::TextureHandle(int texture) const {
  if (texture < 0 || texture >= static_cast<int>(textures_.size())) return nullptr;
  return textures_[texture].handle;
}
