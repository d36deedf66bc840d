// Opening files by their names in UTF-8.
#include "sessions/file_names.h"

#include <cstring>
#include <string>

std::filesystem::path PathFromUtf8(std::string_view name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::FILE* OpenNamedFile(const char* name, const char* mode) {
#ifdef _WIN32
  std::wstring wideMode(mode, mode + std::strlen(mode));
  return _wfopen(PathFromUtf8(name).c_str(), wideMode.c_str());
#else
  return std::fopen(name, mode);
#endif
}
