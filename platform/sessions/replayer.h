// The replayer: a recorded session's clock and input handed to the game in place of the backend's.
#pragma once

#include <cstdint>

#include "core/forwarding_backend.h"
#include "sessions/recording_format.h"

// Hands the platform the recorded clock readings and input events in place of the backend's own;
// everything else goes to the backend. At the recording's end the run stops (RunStopped). With
// `pace`, each clock reading waits until as much real time has passed since the first as the
// recording says, so the replay plays at the recorded pace; a gap in the recorded clock is waited
// out for a second at most, the readings handed on as recorded. The backend's own input is read
// and dropped, in every wait and at every present too, but for a close request, which ends the
// replay. A game that asks for other than the recording has next throws RecordingError, and so
// does a recording that keeps the game presenting without ending a frame (the display's refresh
// test, fed readings that never move) past a bound: a count of presents, and in the window a
// few seconds of real time.
class Replayer : public ForwardingBackend {
 public:
  Replayer(Backend& inner, RecordingReader& recording, bool pace);

  void Present(bool waitForSync) override;
  void FrameBoundary(int frame, int32_t clockWhileDrawn) override;
  int64_t Millis() override;
  bool PresentCanWait() override;
  void Sleep(int milliseconds) override;
  bool NextInputEvent(InputEvent& event) override;

  // After the run ended by itself or at the recording's close request: the recording ends there
  // too, its `end` its last record (RecordingError at the line where it does not). A recording cut
  // short before its `end`, and a replay its watcher closed, are left as they are.
  void CheckEnded();

 private:
  // The next record, which must be of `kind`; RunStopped at the end of the recording.
  RecordedItem Take(RecordedItem::Kind kind);
  bool NextIs(RecordedItem::Kind kind) const;
  // Waits until the real time since the first reading catches up with the recorded `reading`.
  void KeepPace(int64_t reading);
  // Reads the backend's own input; ProgramQuit at a close request.
  void DropOwnInput();

  RecordingReader& recording_;
  int64_t clock_ = 0;        // the clock record taken last
  int clockLine_ = 0;        // and its line
  int64_t clockLeft_ = 0;    // and its readings still to come
  int64_t queriesLeft_ = 0;  // empty input queries still to come
  bool pace_;
  bool paceStarted_ = false;
  int64_t recordedStart_ = 0;
  int64_t realStart_ = 0;
  int64_t presentsInFrame_ = 0;      // presents since the last frame's end
  int64_t firstPresentInFrame_ = 0;  // the backend's own clock at the first of them
  bool watcherQuit_ = false;         // the replay was closed by its watcher, not the recording
};

// The backend under a replay in the window: the links the recorded session asked for are not
// opened in the watcher's browser (a stranger's recording would choose them); the first says so in
// one line. Above it the trace still records each.
class WithoutLinks : public ForwardingBackend {
 public:
  using ForwardingBackend::ForwardingBackend;

  void OpenUrl(const char* url) override;

 private:
  bool said_ = false;
};
