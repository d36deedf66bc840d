// A text file of records, one a line, that holds whole records only: when a write fails (a full
// disk), the file is cut back to its last complete record and nothing more is written. A file
// that another running program writes through one is refused, not made anew under it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

class WholeRecordsFile : public std::ostream {
 public:
  WholeRecordsFile();
  ~WholeRecordsFile() override;
  WholeRecordsFile(const WholeRecordsFile&) = delete;
  WholeRecordsFile& operator=(const WholeRecordsFile&) = delete;

  // Makes the file anew (binary), keeping it for this program alone while it is open: an advisory
  // lock taken before the file is emptied (flock), on Windows a sharing mode that denies others
  // writing. False when it cannot (OpenProblem says why). Writes fail until it is open.
  bool Open(const char* path);
  bool IsOpen() const { return buffer_.file != nullptr; }
  // Why Open failed, as a message ends: the system's reason, or that another program writes it.
  const std::string& OpenProblem() const { return openProblem_; }
  // Why the file could not be written (an errno value); 0 while it could.
  int Error() const { return buffer_.error; }
  // Past `most` bytes (0: no bound) the file takes no more: the write fails as on a full disk,
  // with EFBIG, the file holding the whole records that fit.
  void SetMostBytes(uintmax_t most) { buffer_.most = most; }

 private:
  // Gathers what is written and passes it on up to its last line end; the rest waits for its own.
  struct Buffer : std::streambuf {
    std::FILE* file = nullptr;
    std::vector<char> bytes;
    uintmax_t whole = 0;  // the file's length: whole records
    uintmax_t most = 0;   // the most the file may hold (0: no bound)
    int error = 0;

    // Writes into `opened` from now on, gathering in a buffer.
    void Begin(std::FILE* opened);
    int_type overflow(int_type c) override;
    int sync() override;
    bool WriteWholeRecords();
  };
  Buffer buffer_;
  std::string openProblem_;
};
