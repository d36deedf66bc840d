// Recording a run: its clock readings, input and frames, written out as the game goes.
#include "sessions/recorder.h"

#include <cerrno>
#include <cstring>

#include "core/message_text.h"
#include "sessions/input_words.h"
#include "sessions/recording_format.h"

namespace {

constexpr int64_t kFlushEveryMs = 1000;

}  // namespace

Recorder::Recorder(Backend& inner, std::FILE* file, std::string name)
    : ForwardingBackend(inner), file_(file), name_(std::move(name)), lastFlush_(inner.Millis()) {
  buffer_ = HeaderText(ThisBuild());
  Flush();
}

Recorder::~Recorder() {
  Flush();
  if (std::fclose(file_) != 0 && !failed_) {
    WriteMessage("cannot write the recording " + name_ + ": " + std::strerror(errno));
  }
}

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
  bool canWait = ForwardingBackend::PresentCanWait();
  if (!canWait) Add("unsynced");
  return canWait;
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
  buffer_ += record;
  buffer_ += '\n';
  if (Inner().Millis() - lastFlush_ >= kFlushEveryMs) Flush();
}

void Recorder::WriteClock() {
  if (clockCount_ == 0) return;
  (buffer_ += "clock ") += std::to_string(clock_);
  if (clockCount_ > 1) (buffer_ += ' ') += std::to_string(clockCount_);
  buffer_ += '\n';
  clockCount_ = 0;
}

void Recorder::Flush() {
  lastFlush_ = Inner().Millis();
  if (finished_ || failed_) return;
  WriteClock();
  if ((!buffer_.empty() &&
       std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) ||
      std::fflush(file_) != 0) {
    WriteMessage("cannot write the recording " + name_ + ": " + std::strerror(errno) +
                 "; recording stopped");
    failed_ = true;
  }
  buffer_.clear();
}
