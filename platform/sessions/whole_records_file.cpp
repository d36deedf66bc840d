// Writing a file of records so that it holds whole records only.
#include "sessions/whole_records_file.h"

#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sessions/file_names.h"

namespace {

constexpr size_t kBufferBytes = 64 * 1024;
constexpr char kInUse[] = "another running game is writing it";

// Opens the file named `name` for writing, emptied, and keeps it from other programs' writes while
// it is open; null, with `problem` set, when it cannot. The file is emptied only once it is ours:
// another game's recording stays whole.
std::FILE* OpenForThisProgramAlone(const char* name, std::string& problem) {
#ifdef _WIN32
  std::FILE* file = _wfsopen(PathFromUtf8(name).c_str(), L"wb", _SH_DENYWR);
  if (file == nullptr) {
    problem = _doserrno == ERROR_SHARING_VIOLATION ? kInUse : std::strerror(errno);
  }
  return file;
#else
  int descriptor = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    problem = std::strerror(errno);
    return nullptr;
  }
  // A file system without locks (some network ones) leaves the file unguarded, as before.
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    close(descriptor);
    problem = kInUse;
    return nullptr;
  }
  // Only a plain file has a length to empty: a pipe or a terminal is written as it is.
  struct stat status {};
  bool plain = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  std::FILE* file = nullptr;
  if ((plain && ftruncate(descriptor, 0) != 0) || (file = fdopen(descriptor, "wb")) == nullptr) {
    problem = std::strerror(errno);
    close(descriptor);
  }
  return file;
#endif
}

// Cuts the open file back to its first `length` bytes, through its own handle: on Windows no
// other may write it, by name, while it is open.
void CutBack(std::FILE* file, uintmax_t length) {
#ifdef _WIN32
  _chsize_s(_fileno(file), static_cast<__int64>(length));
#else
  // A pipe or a device cannot be cut: what reached it stays.
  (void)!ftruncate(fileno(file), static_cast<off_t>(length));
#endif
}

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

bool WholeRecordsFile::Open(const char* path) {
  std::FILE* file = OpenForThisProgramAlone(path, openProblem_);
  if (file == nullptr) return false;
  buffer_.Begin(file);
  return true;
}

void WholeRecordsFile::Buffer::Begin(std::FILE* opened) {
  file = opened;
  // Each write goes to the system as it is made, so that a failed one says how far it got.
  std::setvbuf(file, nullptr, _IONBF, 0);
  bytes.resize(kBufferBytes);
  setp(bytes.data(), bytes.data() + bytes.size());
}

WholeRecordsFile::Buffer::int_type WholeRecordsFile::Buffer::overflow(int_type c) {
  if (!WriteWholeRecords()) return traits_type::eof();
  if (pptr() == epptr()) {
    // One record longer than the buffer: the buffer grows to hold it.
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
  if (error != 0 || file == nullptr) return false;
  char* start = pbase();
  char* end = pptr();
  char* wholeEnd = AfterLastLineEnd(start, end);
  size_t length = static_cast<size_t>(wholeEnd - start);
  // Past the bound only the whole records that fit are written.
  size_t allowed = length;
  if (most != 0 && whole + length > most) {
    size_t room = most > whole ? static_cast<size_t>(most - whole) : 0;
    allowed = static_cast<size_t>(AfterLastLineEnd(start, start + room) - start);
  }
  errno = 0;
  size_t written = allowed == 0 ? 0 : std::fwrite(start, 1, allowed, file);
  if (written < length) {
    error = written < allowed ? (errno != 0 ? errno : EIO) : EFBIG;
    // Cut back to the last line end that reached the file.
    char* reached = AfterLastLineEnd(start, start + written);
    CutBack(file, whole + static_cast<uintmax_t>(reached - start));
    return false;
  }
  whole += length;
  size_t rest = static_cast<size_t>(end - wholeEnd);
  std::copy(wholeEnd, end, start);
  setp(bytes.data(), bytes.data() + bytes.size());
  pbump(static_cast<int>(rest));
  return true;
}
