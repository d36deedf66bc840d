// The recorder: writes a recording of the run going through it, as the game plays.
#pragma once

#include <cstdint>
#include <string>

#include "core/forwarding_backend.h"
#include "sessions/whole_records_file.h"

// Thrown when the recording's file cannot be made: the run ends there, with exit code 1.
struct RecordingUnwritable {};

// Writes a recording (recording_format.h) of the run through it: every clock reading and input
// event the backend below hands the platform, and the end of each frame. Written as the game
// goes, in whole records, at least once a second by the backend's own clock. A write that fails
// is said in one line, and the recording stops there, the file holding whole records only. The
// file is made only once the display has opened: a run that cannot start leaves a file of that
// name as it was.
class Recorder : public ForwardingBackend {
 public:
  // Records into the file at `path`, made when the display opens, of at most `mostBytes` (0: no
  // bound): past it the recording stops as at a failed write.
  Recorder(Backend& inner, std::string path, uintmax_t mostBytes = 0);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Makes the file once the display is open; RecordingUnwritable, after one line, when it cannot.
  void OpenDisplay(const DisplayRequest& request) override;
  void FrameBoundary(int frame, int32_t clockWhileDrawn) override;
  int64_t Millis() override;
  bool PresentCanWait() override;
  bool NextInputEvent(InputEvent& event) override;

  // Adds `end` and writes out what is left; after this nothing more is recorded.
  void Finish();
  // Writes out what is recorded so far.
  void Flush();

 private:
  void Add(const std::string& record);
  // Flush's writing, which asks nothing of the backend: the destructor's too, when the backend
  // the recorder stood over may be gone already.
  void WriteOut();
  void WriteClock();
  // Writes one record; before the display opened it waits for the header.
  void Write(const std::string& record);
  // Says a failed write once; nothing more is recorded after it.
  void NoteFailure();

  WholeRecordsFile file_;
  std::string path_;
  std::string beforeDisplay_;   // the records made before the display opened
  bool presentCanWait_ = true;  // as the display opened
  int64_t lastFlush_;
  int64_t clock_ = 0;       // the clock record being gathered: its value
  int64_t clockCount_ = 0;  // and its readings (0: none)
  int64_t emptyQueries_ = 0;
  bool finished_ = false;  // the recording has its `end`
  bool failed_ = false;    // a write failed, and was said
};
