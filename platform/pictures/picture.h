// Decoded pictures and the embedded-file store they are decoded from.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A decoded picture: RGBA, 8 bits a channel, straight alpha, rows top to bottom.
struct Picture {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;  // the file had an alpha channel (or a transparency chunk)
  std::vector<uint8_t> rgba;
};

// A read-only stream over one embedded file: starts at offset 0 and ends after its size.
class AssetStream {
 public:
  AssetStream(const unsigned char* bytes, size_t size) : bytes_(bytes), size_(size) {}
  // Copies up to `count` bytes; fewer at the end of the file.
  size_t Read(void* destination, size_t count);
  const unsigned char* Bytes() const { return bytes_; }
  size_t Size() const { return size_; }

 private:
  const unsigned char* bytes_;
  size_t size_;
  size_t position_ = 0;
};

// Embedded files by registered name. Filled once at start-up; names compared exactly.
class AssetStore {
 public:
  // 1 when added; 0 when the name is present already (the first entry stays) or invalid.
  int Register(const char* name, const unsigned char* bytes, int size);
  // "incbin::" + a registered name opens its stream for reading; anything else opens nothing.
  std::optional<AssetStream> Open(const char* location, bool forWriting) const;

  // The one store of the process, which RegisterAsset fills.
  static AssetStore& Process();

 private:
  struct Entry {
    const unsigned char* bytes;
    size_t size;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

// PNG (by its signature) or JPEG (by a header that decodes); anything else, or data that is
// corrupt or cut short, gives nothing.
std::optional<Picture> DecodePicture(AssetStream& stream);
