// The embedded-file store the pictures are decoded from, and the stream that reads one.
#include <cstring>
#include <string_view>

#include "pictures/picture.h"

size_t AssetStream::Read(void* destination, size_t count) {
  // The position moves only by the clamped count, so it cannot pass the size and this cannot wrap.
  // A short count means the end was reached, which the PNG reader treats as a failure.
  size_t available = size_ - position_;
  if (count > available) count = available;
  std::memcpy(destination, bytes_ + position_, count);
  position_ += count;
  return count;
}

int AssetStore::Register(const char* name, const unsigned char* bytes, int size) {
  if (name == nullptr || (bytes == nullptr && size != 0) || size < 0) return 0;
  // The first registration of a name stands; a second returns 0 and changes nothing. Null bytes
  // are accepted only with size 0.
  return entries_.try_emplace(name, Entry{bytes, static_cast<size_t>(size)}).second ? 1 : 0;
}

std::optional<AssetStream> AssetStore::Open(const char* location, bool forWriting) const {
  constexpr std::string_view kScheme = "incbin::";
  if (location == nullptr || forWriting) return std::nullopt;
  std::string_view path(location);
  // A missing prefix and an unknown name end in the same empty result.
  if (!path.starts_with(kScheme)) return std::nullopt;
  auto entry = entries_.find(path.substr(kScheme.size()));
  if (entry == entries_.end()) return std::nullopt;
  return AssetStream(entry->second.bytes, entry->second.size);
}

AssetStore& AssetStore::Process() {
  static AssetStore store;
  return store;
}
