// Replaying a recording: its clock readings and input in place of the backend's, at its pace.
#include "sessions/replayer.h"

#include <algorithm>
#include <string>

#include "core/message_text.h"
#include "core/software_pacer.h"

namespace {

const char* Described(RecordedItem::Kind kind) {
  switch (kind) {
    case RecordedItem::Kind::Clock:
      return "a clock reading";
    case RecordedItem::Kind::Frame:
      return "a frame's end";
    case RecordedItem::Kind::Close:
      return "a close request";
    case RecordedItem::Kind::Unsynced:
      return "a present that cannot wait for the display";
    case RecordedItem::Kind::Queries:
    case RecordedItem::Kind::Input:
      return "input";
    case RecordedItem::Kind::End:
      return "the session's end";
  }
  return "";
}

// A replay in the window waits this long at most for any one gap in the recorded clock, in slices
// short enough for a close request to end it at once.
constexpr uint64_t kLongestWaitMs = 1000;
constexpr uint64_t kWaitSliceMs = 20;

// A frame presents once, and the display's refresh test at its opening for one recorded second:
// a real display presents far fewer times than this in a second, and the window needs far less
// real time. Past either, the recording holds the game rather than replaying it.
constexpr int64_t kMostPresentsInAFrame = 100000;
constexpr int64_t kLongestFrameInTheWindowMs = 3000;

constexpr char kWentAnotherWay[] = "the game went another way than the recording: ";

}  // namespace

Replayer::Replayer(Backend& inner, RecordingReader& recording, bool pace)
    : ForwardingBackend(inner), recording_(recording), pace_(pace) {}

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
  RecordedItem item = *next;
  recording_.Take();
  return item;
}

void Replayer::Present(bool waitForSync) {
  // In the window the recorded clock sets the pace (KeepPace), so a present never waits for the
  // display too: a sync that is not the recorded display's (SDL's software renderer fakes one of
  // 60 Hz) would slow every frame, and a replay that only ever waits could not catch up.
  ForwardingBackend::Present(waitForSync && !pace_);
  int64_t now = ForwardingBackend::Millis();
  if (presentsInFrame_++ == 0) firstPresentInFrame_ = now;
  DropOwnInput();
  // The backend's own clock is real time only in the window; the harness's moves with the game.
  bool tooLong = pace_ && MillisBetween(firstPresentInFrame_, now) > kLongestFrameInTheWindowMs;
  if (presentsInFrame_ > kMostPresentsInAFrame || tooLong) {
    throw RecordingError(recording_.Name(), clockLine_,
                         "the recorded clock keeps the game presenting without ending a frame");
  }
}

void Replayer::FrameBoundary(int frame, int32_t clockWhileDrawn) {
  presentsInFrame_ = 0;
  ForwardingBackend::FrameBoundary(frame, clockWhileDrawn);
  DropOwnInput();
  RecordedItem item = Take(RecordedItem::Kind::Frame);
  if (item.value != frame) {
    throw RecordingError(recording_.Name(), item.line,
                         std::string(kWentAnotherWay) + "frame " + std::to_string(frame) +
                             " ended where the recording has frame " + std::to_string(item.value));
  }
  if (NextIs(RecordedItem::Kind::Close)) {
    recording_.Take();
    throw ProgramQuit{};
  }
}

int64_t Replayer::Millis() {
  if (clockLeft_ > 0) {
    --clockLeft_;
  } else {
    RecordedItem item = Take(RecordedItem::Kind::Clock);
    clockLeft_ = item.count - 1;
    clock_ = item.value;
    clockLine_ = item.line;
  }
  if (pace_) KeepPace(clock_);
  return clock_;
}

bool Replayer::PresentCanWait() {
  // As the recorded run found it, whatever this display can do: the clock readings that follow
  // are those of a vertical sync test only where one was made.
  if (!NextIs(RecordedItem::Kind::Unsynced)) return true;
  recording_.Take();
  return false;
}

void Replayer::KeepPace(int64_t reading) {
  if (!paceStarted_) {
    paceStarted_ = true;
    recordedStart_ = reading;
    realStart_ = ForwardingBackend::Millis();
  }
  for (;;) {
    // Readings never go backwards (the reader checks): the recorded time since the start fits in
    // 64 bits unsigned whatever the clock's values.
    uint64_t recordedSince = static_cast<uint64_t>(reading) - static_cast<uint64_t>(recordedStart_);
    uint64_t realSince = static_cast<uint64_t>(ForwardingBackend::Millis() - realStart_);
    if (recordedSince <= realSince) return;
    uint64_t ahead = recordedSince - realSince;
    if (ahead > kLongestWaitMs) {
      // A gap in the recorded clock (a machine asleep, a stopped process) is waited out for a
      // second at most: the schedule moves on by the rest.
      recordedStart_ = reading - static_cast<int64_t>(realSince + kLongestWaitMs);
      ahead = kLongestWaitMs;
    }
    ForwardingBackend::Sleep(static_cast<int>(std::min<uint64_t>(ahead, kWaitSliceMs)));
    DropOwnInput();
  }
}

void Replayer::DropOwnInput() {
  // Read to keep the backend's queue short; a close request (the close box, a signal) ends the
  // replay.
  InputEvent own;
  while (ForwardingBackend::NextInputEvent(own)) {
    if (own.kind == InputEvent::Kind::Quit) {
      watcherQuit_ = true;
      throw ProgramQuit{};
    }
  }
}

void Replayer::CheckEnded() {
  if (watcherQuit_ || recording_.Peek() == nullptr) return;
  Take(RecordedItem::Kind::End);
  // Reads on: whatever follows the end is refused at its line.
  recording_.Peek();
}

void Replayer::Sleep(int) {
  // The recorded clock readings carry the time the sleep took.
}

bool Replayer::NextInputEvent(InputEvent& event) {
  InputEvent own;
  while (ForwardingBackend::NextInputEvent(own)) {
    if (own.kind == InputEvent::Kind::Quit) {
      watcherQuit_ = true;
      event = own;
      return true;
    }
  }
  if (queriesLeft_ > 0) {
    --queriesLeft_;
    return false;
  }
  if (NextIs(RecordedItem::Kind::Queries)) {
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
