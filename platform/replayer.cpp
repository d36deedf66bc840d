// Replaying a recording: its clock readings and input in place of the backend's, at its pace.
#include "replayer.h"

#include <string>

#include "message_text.h"

namespace {

// Answers the game's clock and input calls from the recording and checks that the game asks in the
// recorded order. Millis, FrameBoundary and NextInputEvent consume records through Take, which
// throws RecordingError when the next record is of another kind and RunStopped when none is left.
// A record that stands for several calls is spread over them by clockLeft_ and queriesLeft_. The
// backend's own input is drained meanwhile, and only a Quit in it has an effect.
const char* Described(RecordedItem::Kind kind) {
  switch (kind) {
    case RecordedItem::Kind::Clock:
      return "a clock reading";
    case RecordedItem::Kind::Frame:
      return "a frame's end";
    case RecordedItem::Kind::Close:
      return "a close request";
    case RecordedItem::Kind::Queries:
    case RecordedItem::Kind::Input:
      return "input";
    case RecordedItem::Kind::End:
      return "the session's end";
  }
  return "";
}

constexpr char kWentAnotherWay[] = "the game went another way than the recording: ";

}  // namespace

Replayer::Replayer(Backend& inner, RecordingReader& recording, bool pace)
    : ForwardingBackend(inner), recording_(recording), pace_(pace) {}

// Looks without consuming and is false at the end, so callers can choose a path without Take's
// exceptions.
bool Replayer::NextIs(RecordedItem::Kind kind) const {
  const RecordedItem* next = recording_.Peek();
  return next != nullptr && next->kind == kind;
}

RecordedItem Replayer::Take(RecordedItem::Kind kind) {
  const RecordedItem* next = recording_.Peek();
  if (next == nullptr) throw RunStopped{};
  if (next->kind != kind) {
    throw RecordingError(recording_.Name(), next->line,
                         std::string(kWentAnotherWay) + "it asked for " + Described(kind) +
                             " where the recording has " + Described(next->kind));
  }
  // Copied before the reader moves on, so the result does not depend on how long the peeked record
  // lives.
  RecordedItem item = *next;
  recording_.Take();
  return item;
}

void Replayer::FrameBoundary(int frame, int32_t clockWhileDrawn) {
  ForwardingBackend::FrameBoundary(frame, clockWhileDrawn);
  // Input of the backend's own is read, to keep its queue short, and dropped; a close request
  // ends the replay.
  InputEvent own;
  while (ForwardingBackend::NextInputEvent(own)) {
    if (own.kind == InputEvent::Kind::Quit) throw ProgramQuit{};
  }
  RecordedItem item = Take(RecordedItem::Kind::Frame);
  if (item.value != frame) {
    throw RecordingError(recording_.Name(), item.line,
                         std::string(kWentAnotherWay) + "frame " + std::to_string(frame) +
                             " ended where the recording has frame " + std::to_string(item.value));
  }
  // A close belongs to the frame record just before it: with `frame 40` then `close`, the run
  // quits as frame 40 ends.
  if (NextIs(RecordedItem::Kind::Close)) {
    recording_.Take();
    throw ProgramQuit{};
  }
}

int64_t Replayer::Millis() {
  // After `clock 500 3` is taken, two more calls return 500 before another record is needed.
  if (clockLeft_ > 0) {
    --clockLeft_;
  } else {
    RecordedItem item = Take(RecordedItem::Kind::Clock);
    clockLeft_ = item.count - 1;
    clock_ = item.value;
  }
  int64_t reading = clock_;
  if (pace_) {
    // The first reading ties the two clocks together; later waits compare the time passed on each
    // since then.
    if (!paceStarted_) {
      paceStarted_ = true;
      recordedStart_ = reading;
      realStart_ = ForwardingBackend::Millis();
    }
    // If 250 ms were recorded since the start and 100 ms have really passed, this sleeps 150. The
    // difference is measured again after each sleep, in case it ended early; a replay running late
    // does not wait. The base class's Sleep is named because this class's own does nothing.
    for (int64_t ahead = (reading - recordedStart_) - (ForwardingBackend::Millis() - realStart_);
         ahead > 0; ahead = (reading - recordedStart_) - (ForwardingBackend::Millis() - realStart_)) {
      ForwardingBackend::Sleep(static_cast<int>(ahead));
    }
  }
  return reading;
}

void Replayer::Sleep(int) {
  // The recorded clock readings carry the time the sleep took.
}

bool Replayer::NextInputEvent(InputEvent& event) {
  InputEvent own;
  while (ForwardingBackend::NextInputEvent(own)) {
    if (own.kind == InputEvent::Kind::Quit) {
      // The user's own close request goes to the game without using up a record.
      event = own;
      return true;
    }
  }
  if (queriesLeft_ > 0) {
    --queriesLeft_;
    return false;
  }
  if (NextIs(RecordedItem::Kind::Queries)) {
    // This call is the first of the recorded empty queries: `queries 4` leaves 3.
    queriesLeft_ = Take(RecordedItem::Kind::Queries).value - 1;
    return false;
  }
  if (NextIs(RecordedItem::Kind::Input)) {
    event = Take(RecordedItem::Kind::Input).input;
    return true;
  }
  return false;
}

void WithoutLinks::OpenUrl(const char*) {
  if (said_) return;
  said_ = true;
  WriteMessage("links are not opened during a replay");
}
