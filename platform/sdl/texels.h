// The pictures' texels as every renderer here takes them: the texture format, and the conversion.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "pictures/picture.h"

// The texture format every renderer here takes without converting: the software renderer's fast
// blitters work on it and OpenGL uploads it as BGRA. Pictures are RGBA bytes, converted once as
// each texture is made.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

// The picture's texels in a format of four bytes a texel.
inline std::vector<uint32_t> TexturePixels(const Picture& picture, Uint32 format) {
  std::vector<uint32_t> pixels(static_cast<size_t>(picture.width) * picture.height);
  SDL_ConvertPixels(picture.width, picture.height, SDL_PIXELFORMAT_RGBA32, picture.rgba.data(),
                    picture.width * 4, format, pixels.data(), picture.width * 4);
  return pixels;
}
