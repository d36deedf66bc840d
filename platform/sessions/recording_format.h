// The recording's file format: its header and records, read from a file and written as text.
// A run depends on nothing but the clock readings and the input events its backend hands the
// platform; a recording keeps them, in order, so that a replay hands the same ones back at the
// same moments and the game does again exactly what it did.
//
// The file is text, one record a line, LF line ends (a CR before the LF is accepted):
//   cloudpop-recording V                 the format and its version: 1, or 2 where the records
//                                        hold `unsynced` (which version 1 lacks)
//   game 1.0                             the game's version
//   home-page URL                        the two web addresses the game was built with
//   game-page URL
// then the records, in the order the platform asked for them:
//   clock MS [N]        the next clock reading (N readings, when N is given) gave MS
//   frame F             the F-th frame ended (0: the display opened)
//   close               the close request honoured at that frame's end
//   unsynced            as the display opened, its present could not wait for its refresh: no
//                       vertical sync test was made (a recording without it made one)
//   queries N           the next N input queries found no event
//   move X Y | key-down K | key-up K | button-down B | button-up B | focus-lost | focus-gained
//   | quit              the next input query found this event (quit: a close request)
//   end                 the session ended here by itself or at a close request
// A recording without `end` was cut short; a last line without its line end is not a record.
// Nothing follows `end`, not even a piece of a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "core/backend.h"

// The newest version of the format this build reads. A recording says the oldest version that
// holds its records, so that a build reading only version 1 still replays every recording made
// where a present could wait, and refuses the others as of a newer format.
inline constexpr int kRecordingFormat = 2;
// The version that added `unsynced`.
inline constexpr int kFormatWithUnsynced = 2;
// The first version, which every recording without `unsynced` says.
inline constexpr int kFirstRecordingFormat = 1;

// What the game was built as, kept at the head of every recording.
struct RecordingHeader {
  std::string gameVersion;
  std::string homePage;
  std::string gamePage;
};
// This build's header.
RecordingHeader ThisBuild();
// The header's lines, as a recording of version `format` starts.
std::string HeaderText(const RecordingHeader& header, int format);

struct RecordedItem {
  enum class Kind { Clock, Frame, Close, Unsynced, Queries, Input, End };
  Kind kind;
  int64_t value = 0;  // the clock reading, the frame, the number of queries
  int64_t count = 1;  // readings of this clock value
  InputEvent input{InputEvent::Kind::Motion};
  int line = 0;  // in the file, for messages
};

// A recording that cannot be read, or a replay that went another way than the recording: the
// message names the file, quoted as any path in a message, and the line ("FILE":LINE: PROBLEM).
struct RecordingError : std::runtime_error {
  RecordingError(const std::string& file, int line, const std::string& problem);
};

// The most readings a clock record, or empty queries a queries record, may stand for: a game
// reads its clock or input a few times a frame, and a larger count would keep a replay busy for
// ever on one record.
inline constexpr int64_t kMostRepeats = 1000000;
// The longest line a recording may have, its line end left out.
inline constexpr size_t kLongestLine = 4096;

// Reads a recording a line at a time, as the replay asks for its records, so that memory does not
// grow with the file. Throws RecordingError for a file that is not a recording, is of a newer
// format or ends inside its header (as it is made), and for a bad record (as it is read): a line
// too long, no record, a record its version lacks, a count out of range, a clock going backwards,
// anything after the end.
class RecordingReader {
 public:
  RecordingReader(std::istream& in, std::string name);

  const std::string& Name() const { return name_; }
  const RecordingHeader& Header() const { return header_; }
  // The next record, not taken; null at the end of the recording.
  const RecordedItem* Peek();
  // Takes the record Peek gave.
  void Take();
  // Reads up to `count` records now, so that a file whose records are bad from the start is
  // refused before the run begins.
  void ReadAhead(size_t count);

 private:
  bool NextLine();
  bool ReadRecord();

  std::istream& in_;
  std::string name_;
  RecordingHeader header_;
  int64_t format_ = 0;
  std::string line_;
  int number_ = 0;
  std::deque<RecordedItem> ahead_;
  bool atEnd_ = false;  // no more records in the file
  bool ended_ = false;  // `end` was read
  bool clockRead_ = false;
  int64_t lastClock_ = 0;
};
