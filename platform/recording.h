// Recordings of real sessions. A run depends on nothing but the clock readings and the input
// events its backend hands the platform; a recording keeps them, in order, so that a replay hands
// the same ones back at the same moments and the game does again exactly what it did.
//
// The file is text, one record a line, LF line ends (a CR before the LF is accepted):
//   cloudpop-recording 1                 the format and its version
//   game 1.0                             the game's version
//   home-page URL                        the two web addresses the game was built with
//   game-page URL
// then the records, in the order the platform asked for them:
//   clock MS [N]        the next clock reading (N readings, when N is given) gave MS
//   frame F             the F-th frame ended (0: the display opened)
//   close               the close request honoured at that frame's end
//   queries N           the next N input queries found no event
//   move X Y | key-down K | key-up K | button-down B | button-up B | focus-lost | focus-gained
//   | quit              the next input query found this event (quit: a close request)
//   end                 the session ended here by itself or at a close request
// A recording without `end` was cut short; a last line without its line end is not a record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "forwarding_backend.h"

inline constexpr int kRecordingFormat = 1;

// What the game was built as, kept at the head of every recording.
struct RecordingHeader {
  std::string gameVersion;
  std::string homePage;
  std::string gamePage;
};
// This build's header.
RecordingHeader ThisBuild();

struct RecordedItem {
  enum class Kind { Clock, Frame, Close, Queries, Input, End };
  Kind kind;
  int64_t value = 0;  // the clock reading, the frame, the number of queries
  int64_t count = 1;  // readings of this clock value
  InputEvent input{InputEvent::Kind::Motion};
  int line = 0;       // in the file, for messages
};

struct Recording {
  std::string name;  // the file, for messages
  RecordingHeader header;
  std::vector<RecordedItem> items;
};

// A recording that cannot be read, or a replay that went another way than the recording: the
// message names the file and line ("FILE:LINE: ...").
struct RecordingError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a whole recording; throws RecordingError for one that is not a recording, is corrupt,
// ends inside its header or is of a newer format.
Recording ReadRecording(std::istream& in, const std::string& name);

// Writes a recording of the run through it: every clock reading and input event the backend below
// hands the platform, and the end of each frame. Written as the game goes, in blocks, at least
// once a second by the backend's own clock.
class Recorder : public ForwardingBackend {
 public:
  // Takes `file` (open for writing, binary) and closes it when done.
  Recorder(Backend& inner, std::FILE* file, std::string name);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  void FrameBoundary(int frame, int32_t clockWhileDrawn) override;
  int64_t Millis() override;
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
  bool failed_ = false;
};

// Hands the platform the recorded clock readings and input events in place of the backend's own;
// everything else goes to the backend. At the recording's end the run stops (RunStopped). With
// `pace`, each clock reading waits until as much real time has passed since the first as the
// recording says, so the replay plays at the recorded pace. The backend's own input is read and
// dropped, but for a close request, which ends the replay.
class Replayer : public ForwardingBackend {
 public:
  Replayer(Backend& inner, const Recording& recording, bool pace);

  void FrameBoundary(int frame, int32_t clockWhileDrawn) override;
  int64_t Millis() override;
  void Sleep(int milliseconds) override;
  bool NextInputEvent(InputEvent& event) override;

 private:
  // The next record, which must be of `kind`; RunStopped at the end of the recording.
  const RecordedItem& Take(RecordedItem::Kind kind, const char* wanted);
  bool NextIs(RecordedItem::Kind kind) const;

  const Recording& recording_;
  size_t next_ = 0;
  int64_t clock_ = 0;        // the clock record taken last
  int64_t clockLeft_ = 0;    // and its readings still to come
  int64_t queriesLeft_ = 0;  // empty input queries still to come
  bool pace_;
  bool paceStarted_ = false;
  int64_t recordedStart_ = 0;
  int64_t realStart_ = 0;
};

// The recordings of one run, as a program entry's --replay and --record ask for them.
class SessionRecordings {
 public:
  SessionRecordings() = default;
  ~SessionRecordings();
  SessionRecordings(const SessionRecordings&) = delete;
  SessionRecordings& operator=(const SessionRecordings&) = delete;

  // Reads the whole recording to replay (`replayPath`, or none) and opens the file to record into
  // (`recordPath`, or none), before the run does anything else. Returns 0, or the exit code after
  // one line on standard error: 2 for a recording that cannot be replayed, 1 for a file that
  // cannot be written.
  int Prepare(const char* program, const char* replayPath, const char* recordPath);
  // `backend` with the replay (at the recorded pace when `pace`) or the recorder over it.
  Backend& Over(Backend& backend, bool pace);
  // After the run: a recording ends with `end` unless the run was cut short; what was recorded is
  // written out either way.
  void Finish(RunOutcome outcome);

 private:
  std::optional<Recording> replay_;
  std::optional<Replayer> replayer_;
  std::FILE* recordFile_ = nullptr;
  std::string recordPath_;
  std::optional<Recorder> recorder_;
};
