// Writing a file of records so that it holds whole records only.
#include "sessions/whole_records_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "sessions/file_names.h"

namespace {

constexpr size_t kBufferBytes = 64 * 1024;

// Just past the last line end in [start, end), or `start` when there is none.
char* AfterLastLineEnd(char* start, char* end) {
  return std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(start), '\n').base();
}

}  // namespace

WholeRecordsFile::WholeRecordsFile() : std::ostream(&buffer_) {}

WholeRecordsFile::~WholeRecordsFile() {
  if (buffer_.file == nullptr) return;
  buffer_.sync();
  std::fclose(buffer_.file);
}

bool WholeRecordsFile::Open(const char* path) { return buffer_.Open(path); }

WholeRecordsFile::Buffer::Buffer() : bytes(kBufferBytes) {
  setp(bytes.data(), bytes.data() + bytes.size());
}

bool WholeRecordsFile::Buffer::Open(const char* name) {
  file = OpenNamedFile(name, "wb");
  if (file == nullptr) return false;
  // Each write goes to the system as it is made, so that a failed one says how far it got.
  std::setvbuf(file, nullptr, _IONBF, 0);
  path = name;
  return true;
}

WholeRecordsFile::Buffer::int_type WholeRecordsFile::Buffer::overflow(int_type c) {
  if (!WriteWholeRecords()) return traits_type::eof();
  if (pptr() == epptr()) {
    // Records waiting for the file to be made, or one longer than the buffer: the buffer grows.
    size_t held = static_cast<size_t>(pptr() - pbase());
    bytes.resize(bytes.size() * 2);
    setp(bytes.data(), bytes.data() + bytes.size());
    pbump(static_cast<int>(held));
  }
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int WholeRecordsFile::Buffer::sync() { return WriteWholeRecords() ? 0 : -1; }

bool WholeRecordsFile::Buffer::WriteWholeRecords() {
  if (error != 0) return false;
  if (file == nullptr) return true;  // kept until the file is made
  char* start = pbase();
  char* end = pptr();
  char* wholeEnd = AfterLastLineEnd(start, end);
  size_t length = static_cast<size_t>(wholeEnd - start);
  errno = 0;
  size_t written = length == 0 ? 0 : std::fwrite(start, 1, length, file);
  if (written < length) {
    error = errno != 0 ? errno : EIO;
    // Cut back to the last line end that reached the file.
    char* reached = AfterLastLineEnd(start, start + written);
    std::error_code ignored;
    std::filesystem::resize_file(PathFromUtf8(path),
                                 whole + static_cast<uintmax_t>(reached - start), ignored);
    return false;
  }
  whole += length;
  size_t rest = static_cast<size_t>(end - wholeEnd);
  std::copy(wholeEnd, end, start);
  setp(bytes.data(), bytes.data() + bytes.size());
  pbump(static_cast<int>(rest));
  return true;
}
