// PNG through libpng reading from the asset stream; JPEG through libjpeg from memory. Both
// libraries report errors by longjmp, so the decoding functions keep only plain locals between
// setjmp and the library calls: the output buffers belong to the caller.
//
// The pictures are decoded at start-up, before the display opens, so their decoding is part of
// the time to the first frame: rows go straight into the picture wherever the library allows.
#include <png.h>

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstring>
#include <new>

#include <jpeglib.h>

#include "pictures/picture.h"

namespace {

// The largest side a picture may have: it keeps sizes and byte counts well inside 32 bits.
constexpr unsigned kLargestSide = 16384;

// Makes room for decoded rows. A picture too large for the memory left is one that does not
// decode: the caller fails through the library's own error path, since an exception must not
// cross the library's frames nor skip its clean-up.
template <typename Vector>
bool Resize(Vector& vector, size_t size) noexcept {
  try {
    vector.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void ReadFromStream(png_structp png, png_bytep destination, png_size_t count) {
  auto* stream = static_cast<AssetStream*>(png_get_io_ptr(png));
  if (stream->Read(destination, count) != count) png_error(png, "picture data cut short");
}

void IgnorePngWarning(png_structp, png_const_charp) {}
void FailPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }

bool DecodePng(AssetStream& stream, Picture& picture, std::vector<png_bytep>& rows) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPng, IgnorePngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &stream, ReadFromStream);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  int colourType = png_get_color_type(png, info);
  bool hasAlpha =
      (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
    png_error(png, "size");

  png_set_expand(png);  // palette and low-bit grey to 8 bits, transparency chunk to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.hasAlpha = hasAlpha;
  if (!Resize(picture.rgba, static_cast<size_t>(width) * height * 4) || !Resize(rows, height)) {
    png_error(png, "out of memory");
  }
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = picture.rgba.data() + static_cast<size_t>(y) * width * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void FailJpeg(j_common_ptr jpeg) {
  std::longjmp(reinterpret_cast<JpegFailure*>(jpeg->err)->jump, 1);
}
// Warnings mean corrupt or cut-short data, which libjpeg would otherwise paper over with grey.
void FailJpegOnWarning(j_common_ptr jpeg, int level) {
  if (level < 0) FailJpeg(jpeg);
}
void IgnoreJpegMessage(j_common_ptr) {}

// `row` holds one RGB row where the library cannot write RGBA itself.
bool DecodeJpeg(const AssetStream& stream, Picture& picture,
                [[maybe_unused]] std::vector<uint8_t>& row) {
  jpeg_decompress_struct jpeg;
  JpegFailure failure;
  jpeg.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = FailJpeg;  // the default handler ends the process
  failure.manager.emit_message = FailJpegOnWarning;
  failure.manager.output_message = IgnoreJpegMessage;
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&jpeg);
    return false;
  }
  jpeg_create_decompress(&jpeg);
  jpeg_mem_src(&jpeg, stream.Bytes(), static_cast<unsigned long>(stream.Size()));
  jpeg_read_header(&jpeg, TRUE);
  // Refused before the decoder sets up: a progressive picture's buffers are sized by the header.
  if (jpeg.image_width > kLargestSide || jpeg.image_height > kLargestSide)
    FailJpeg(reinterpret_cast<j_common_ptr>(&jpeg));
#ifdef JCS_EXTENSIONS
  // libjpeg-turbo writes the RGBA rows itself, opaque.
  jpeg.out_color_space = JCS_EXT_RGBA;
  constexpr int kComponents = 4;
#else
  jpeg.out_color_space = JCS_RGB;
  constexpr int kComponents = 3;
#endif
  jpeg_start_decompress(&jpeg);
  if (jpeg.output_components != kComponents || jpeg.output_width > kLargestSide ||
      jpeg.output_height > kLargestSide)
    FailJpeg(reinterpret_cast<j_common_ptr>(&jpeg));
  picture.width = static_cast<int>(jpeg.output_width);
  picture.height = static_cast<int>(jpeg.output_height);
  picture.hasAlpha = false;
  bool room = Resize(picture.rgba, static_cast<size_t>(picture.width) * picture.height * 4);
#ifndef JCS_EXTENSIONS
  room = room && Resize(row, static_cast<size_t>(picture.width) * 3);
#endif
  if (!room) FailJpeg(reinterpret_cast<j_common_ptr>(&jpeg));
  while (jpeg.output_scanline < jpeg.output_height) {
    uint8_t* out =
        picture.rgba.data() + static_cast<size_t>(jpeg.output_scanline) * picture.width * 4;
#ifdef JCS_EXTENSIONS
    JSAMPROW rows[1] = {out};
    jpeg_read_scanlines(&jpeg, rows, 1);
#else
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&jpeg, rows, 1);
    for (int x = 0; x < picture.width; ++x) {
      std::memcpy(out + x * 4, row.data() + x * 3, 3);
      out[x * 4 + 3] = 0xFF;
    }
#endif
  }
  jpeg_finish_decompress(&jpeg);
  jpeg_destroy_decompress(&jpeg);
  return true;
}

}  // namespace

std::optional<Picture> DecodePicture(AssetStream& stream) {
  Picture picture;
  bool decoded = false;
  if (stream.Size() >= 8 && png_sig_cmp(stream.Bytes(), 0, 8) == 0) {
    std::vector<png_bytep> rows;
    decoded = DecodePng(stream, picture, rows);
  } else if (stream.Size() >= 3 && stream.Bytes()[0] == 0xFF && stream.Bytes()[1] == 0xD8) {
    std::vector<uint8_t> row;
    decoded = DecodeJpeg(stream, picture, row);
  }
  if (!decoded) return std::nullopt;
  return picture;
}
