// A text file of records, one a line, that holds whole records only: when a write fails (a full
// disk), the file is cut back to its last complete record and nothing more is written.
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

  // Makes the file anew (binary); false, with errno set, when it cannot. Records written before
  // wait in the buffer and reach the file with the first records after.
  bool Open(const char* path);
  bool IsOpen() const { return buffer_.file != nullptr; }
  // Why the file could not be written (an errno value); 0 while it could.
  int Error() const { return buffer_.error; }

 private:
  // Gathers what is written and passes it on up to its last line end; the rest waits for its own.
  struct Buffer : std::streambuf {
    std::FILE* file = nullptr;
    std::string path;
    std::vector<char> bytes;
    uintmax_t whole = 0;  // the file's length: whole records
    int error = 0;

    Buffer();
    bool Open(const char* name);
    int_type overflow(int_type c) override;
    int sync() override;
    bool WriteWholeRecords();
  };
  Buffer buffer_;
};
