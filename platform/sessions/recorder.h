// The recorder: writes a recording of the run going through it, as the game plays.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/forwarding_backend.h"

// Writes a recording (recording_format.h) of the run through it: every clock reading and input
// event the backend below hands the platform, and the end of each frame. Written as the game
// goes, in blocks, at least once a second by the backend's own clock. A write that fails is said
// in one line, and the recording stops there.
class Recorder : public ForwardingBackend {
 public:
  // Takes `file` (open for writing, binary) and closes it when done.
  Recorder(Backend& inner, std::FILE* file, std::string name);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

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
  void WriteClock();

  std::FILE* file_;
  std::string name_;
  std::string buffer_;
  int64_t lastFlush_;
  int64_t clock_ = 0;       // the clock record being gathered: its value
  int64_t clockCount_ = 0;  // and its readings (0: none)
  int64_t emptyQueries_ = 0;
  bool finished_ = false;  // the recording has its `end`
  bool failed_ = false;    // a write failed, and was said
};
