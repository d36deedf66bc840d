// Recording a run: its clock readings, input and frames, written out as the game goes.
#include "sessions/recorder.h"

#include <cstring>

#include "core/message_text.h"
#include "sessions/input_words.h"
#include "sessions/recording_format.h"

namespace {

constexpr int64_t kFlushEveryMs = 1000;

}  // namespace

Recorder::Recorder(Backend& inner, std::string path, uintmax_t mostBytes)
    : ForwardingBackend(inner), path_(std::move(path)), lastFlush_(inner.Millis()) {
  file_.SetMostBytes(mostBytes);
}

void Recorder::OpenDisplay(const DisplayRequest& request) {
  ForwardingBackend::OpenDisplay(request);
  // The header's version depends on whether the recording will hold `unsynced`.
  presentCanWait_ = ForwardingBackend::PresentCanWait();
  if (!file_.Open(path_.c_str())) {
    WriteMessage("cannot write the recording " + QuotedForMessage(path_) + ": " +
                 file_.OpenProblem());
    throw RecordingUnwritable{};
  }
  file_ << HeaderText(ThisBuild(), presentCanWait_ ? kFirstRecordingFormat : kFormatWithUnsynced)
        << beforeDisplay_;
  beforeDisplay_.clear();
  Flush();
}

Recorder::~Recorder() { WriteOut(); }

void Recorder::FrameBoundary(int frame, int32_t clockWhileDrawn) {
  Add(std::string("frame ") += std::to_string(frame));
  try {
    ForwardingBackend::FrameBoundary(frame, clockWhileDrawn);
  } catch (const ProgramQuit&) {
    Add("close");
    throw;
  }
}

int64_t Recorder::Millis() {
  int64_t now = ForwardingBackend::Millis();
  // Readings gather into one record only with no input query between them: the replay answers
  // a query by the record that follows the readings.
  if (clockCount_ > 0 && now == clock_ && emptyQueries_ == 0) {
    ++clockCount_;
  } else {
    WriteClock();
    clock_ = now;
    clockCount_ = 1;
  }
  emptyQueries_ = 0;
  if (now - lastFlush_ >= kFlushEveryMs) Flush();
  return now;
}

bool Recorder::PresentCanWait() {
  // The answer the header was written for.
  if (!presentCanWait_) Add("unsynced");
  return presentCanWait_;
}

bool Recorder::NextInputEvent(InputEvent& event) {
  if (!ForwardingBackend::NextInputEvent(event)) {
    ++emptyQueries_;
    return false;
  }
  int64_t empty = emptyQueries_;
  if (empty > 0) Add(std::string("queries ") += std::to_string(empty));
  Add(InputEventText(event));
  return true;
}

void Recorder::Finish() {
  Add("end");
  Flush();
  finished_ = true;
}

void Recorder::Add(const std::string& record) {
  if (finished_ || failed_) return;
  WriteClock();
  emptyQueries_ = 0;
  Write(record);
  if (Inner().Millis() - lastFlush_ >= kFlushEveryMs) Flush();
}

void Recorder::WriteClock() {
  if (clockCount_ == 0) return;
  std::string record = std::string("clock ") += std::to_string(clock_);
  if (clockCount_ > 1) (record += ' ') += std::to_string(clockCount_);
  clockCount_ = 0;
  Write(record);
}

void Recorder::Write(const std::string& record) {
  if (!file_.IsOpen()) {
    (beforeDisplay_ += record) += '\n';
    return;
  }
  file_ << record << '\n';
  if (!file_) NoteFailure();
}

void Recorder::Flush() {
  lastFlush_ = Inner().Millis();
  WriteOut();
}

void Recorder::WriteOut() {
  if (finished_ || failed_) return;
  WriteClock();
  // Before the display opened the records wait in beforeDisplay_, the file not yet made.
  if (file_.IsOpen() && !file_.flush()) NoteFailure();
}

void Recorder::NoteFailure() {
  if (failed_) return;
  failed_ = true;
  WriteMessage("cannot write the recording " + QuotedForMessage(path_) + ": " +
               std::strerror(file_.Error()) + "; recording stopped");
}
