// Start-up's decoding: every embedded picture loaded through the asset store as start-up loads
// them, side by side with bare libpng and libjpeg decodes of the same bytes from memory.
#include "decode_bench.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <jpeglib.h>

#include "bench_backend.h"
#include "embedded_pictures.h"
#include "figures.h"
#include "game.h"
#include "picture_catalogue.h"
#include "pictures/picture.h"

namespace {

// The pictures start-up loads as images (the window icon is handed to the window instead).
std::vector<const EmbeddedPicture*> StartUpPictures() {
  std::vector<const EmbeddedPicture*> loaded;
  for (const EmbeddedPicture* picture : pictures::kAll) {
    if (picture != &pictures::kWindowIcon) loaded.push_back(picture);
  }
  return loaded;
}

struct MemoryReader {
  const unsigned char* bytes;
  size_t size;
  size_t position;
};

void ReadMemory(png_structp png, png_bytep destination, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (count > reader->size - reader->position) png_error(png, "cut short");
  std::memcpy(destination, reader->bytes + reader->position, count);
  reader->position += count;
}

// The same transforms as the platform's decoder: 8-bit RGBA rows.
void BarePng(const unsigned char* bytes, size_t size, std::vector<uint8_t>& rgba,
             std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::abort();  // the embedded pictures decode
  MemoryReader reader{bytes, size, 0};
  png_set_read_fn(png, &reader, ReadMemory);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  rgba.resize(static_cast<size_t>(width) * height * 4);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = rgba.data() + static_cast<size_t>(y) * width * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
}

// libjpeg's own output: RGB rows straight into the picture's buffer.
void BareJpeg(const unsigned char* bytes, size_t size, std::vector<uint8_t>& rgb) {
  jpeg_decompress_struct jpeg;
  jpeg_error_mgr errors;
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&jpeg);
  jpeg_mem_src(&jpeg, bytes, static_cast<unsigned long>(size));
  jpeg_read_header(&jpeg, TRUE);
  jpeg.out_color_space = JCS_RGB;
  jpeg_start_decompress(&jpeg);
  size_t stride = static_cast<size_t>(jpeg.output_width) * 3;
  rgb.resize(stride * jpeg.output_height);
  while (jpeg.output_scanline < jpeg.output_height) {
    JSAMPROW row = rgb.data() + stride * jpeg.output_scanline;
    jpeg_read_scanlines(&jpeg, &row, 1);
  }
  jpeg_finish_decompress(&jpeg);
  jpeg_destroy_decompress(&jpeg);
}

double Millis(BenchClock::time_point start) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

}  // namespace

int DecodeBenchmark(int rounds) {
  NullBackend nothing;
  RegisterEmbeddedPictures();
  std::vector<std::pair<const unsigned char*, size_t>> bytesByName;
  for (const EmbeddedPicture* picture : StartUpPictures()) {
    bytesByName.emplace_back(picture->bytes, static_cast<size_t>(*picture->size));
  }
  std::vector<double> platformMillis, bareMillis;
  for (int round = 0; round < rounds; ++round) {
    // Through the asset store, as start-up loads them (the font strip too, here unmasked).
    InstallBackend(&nothing);  // frees the previous round's pictures
    BenchClock::time_point start = BenchClock::now();
    LoadImages();
    LoadFontStrip(pictures::kFont.location);
    platformMillis.push_back(Millis(start));

    // Kept to the end of the round, as loaded pictures are kept.
    std::vector<std::vector<uint8_t>> decoded(bytesByName.size());
    std::vector<png_bytep> rows;
    start = BenchClock::now();
    for (size_t i = 0; i < bytesByName.size(); ++i) {
      const auto& [bytes, size] = bytesByName[i];
      if (bytes[0] == 0x89) {
        BarePng(bytes, size, decoded[i], rows);
      } else {
        BareJpeg(bytes, size, decoded[i]);
      }
    }
    bareMillis.push_back(Millis(start));
  }
  double platform = Median(platformMillis), bare = Median(bareMillis);
  Figure("decode_ms_median", platform);
  Figure("decode_bare_ms_median", bare);
  Figure("decode_ratio", platform / bare);
  return 0;
}
