// The paths of files named in UTF-8.
#include "sessions/file_names.h"

#include <string>

std::filesystem::path PathFromUtf8(std::string_view name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}
