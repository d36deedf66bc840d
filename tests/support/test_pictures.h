// Small pictures made in memory for the platform's tests.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

// A PNG of the given RGBA pixels (colour type 6), or RGB (colour type 2) when !withAlpha.
inline std::vector<unsigned char> EncodePng(int width, int height, const std::vector<uint8_t>& rgba,
                                            bool withAlpha = true) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels = rgba;
  if (!withAlpha) {
    image.format = PNG_FORMAT_RGB;
    pixels.clear();
    for (size_t i = 0; i < rgba.size(); i += 4)
      pixels.insert(pixels.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  }
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<unsigned char> bytes(size);
  png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
  bytes.resize(size);
  return bytes;
}

// width x height pixels all of one colour.
inline std::vector<uint8_t> Fill(int width, int height, uint8_t r, uint8_t g, uint8_t b,
                                 uint8_t a = 255) {
  const uint8_t pixel[] = {r, g, b, a};
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * sizeof pixel);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = pixel[i % sizeof pixel];
  return rgba;
}
