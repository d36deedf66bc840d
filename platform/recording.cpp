/*
 * Captures the clock readings and input events a run gets from its backend as lines of text, and
 * plays them back in place of live ones. Recorder sits over a backend and gathers records in
 * buffer_, which it writes out in blocks; ReadRecording turns such a file into a Recording in
 * memory, and Replayer walks its items by next_ to answer the same calls. The two must change
 * together, since Recorder leaves out some empty input queries and Replayer infers them from the
 * record that comes next. SessionRecordings ties them to a run: Prepare, then Over, then the run
 * on the backend Over returns, then Finish.
 */
#include "recording.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <istream>
#include <sstream>

#include "input_words.h"

namespace {

constexpr char kMagic[] = "cloudpop-recording";
constexpr int64_t kFlushEveryMs = 1000;

// The whole word must be a number: from_chars stops at the first character that does not fit, so
// "12x" leaves ptr short of the end and is refused. A value too large for int64_t is refused
// through result.ec.
bool ParseInt(const std::string& text, int64_t& value) {
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The line as a message can show it: on one line, printable, not too long.
std::string Quoted(const std::string& line) {
  constexpr size_t kShown = 60;
  std::string text;
  for (size_t i = 0; i < line.size() && i < kShown; ++i) {
    // Without the cast, a byte such as 0xe9 would be negative where char is signed and would print
    // as more than two hex digits. The backslash is escaped too, so that an escape in the message
    // stands for one byte of the line.
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      text += static_cast<char>(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      text += escaped;
    }
  }
  if (line.size() > kShown) text += "...";
  return "\"" + text + "\"";
}

[[noreturn]] void Fail(const std::string& name, int line, const std::string& problem) {
  throw RecordingError(name + ":" + std::to_string(line) + ": " + problem);
}

// False means the line is no record, and `item` may then be partly filled: "clock 5 0" stores
// value 5 and count 0 before it is refused. The arguments are parsed before the name is looked at,
// so one word that is no integer refuses the line whatever its name.
bool ParseRecord(const std::vector<std::string>& words, RecordedItem& item) {
  using Kind = RecordedItem::Kind;
  if (words.empty()) return false;
  const std::string& name = words[0];
  std::vector<int64_t> args;
  for (size_t i = 1; i < words.size(); ++i) {
    int64_t value = 0;
    if (!ParseInt(words[i], value)) return false;
    args.push_back(value);
  }
  if (name == "clock" && (args.size() == 1 || args.size() == 2)) {
    item.kind = Kind::Clock;
    item.value = args[0];
    item.count = args.size() == 2 ? args[1] : 1;
    return item.count >= 1;
  }
  if (name == "frame" && args.size() == 1) {
    item.kind = Kind::Frame;
    item.value = args[0];
    return item.value >= 0 && item.value <= INT32_MAX;
  }
  if (name == "queries" && args.size() == 1) {
    item.kind = Kind::Queries;
    item.value = args[0];
    return item.value >= 1;
  }
  if (name == "close" && args.empty()) {
    item.kind = Kind::Close;
    return true;
  }
  if (name == "end" && args.empty()) {
    item.kind = Kind::End;
    return true;
  }
  for (const InputWord& word : kInputWords) {
    if (name != word.name || args.size() != word.arity) continue;
    for (int64_t value : args) {
      // The values go into int fields below, so a number outside 32 bits is refused here instead
      // of being changed by the cast.
      if (value < INT32_MIN || value > INT32_MAX) return false;
    }
    item.kind = Kind::Input;
    item.input = InputEvent{word.kind};
    // Reads two arguments, so the Motion entry in kInputWords must have arity 2.
    if (word.kind == InputEvent::Kind::Motion) {
      item.input.x = static_cast<int>(args[0]);
      item.input.y = static_cast<int>(args[1]);
    } else if (word.arity == 1) {
      item.input.code = static_cast<int>(args[0]);
    }
    return true;
  }
  return false;
}

// The reverse of ParseRecord's input branch: a Motion event at 3, 4 gives its word followed by " 3
// 4". A change to the fields written here needs the same change there.
std::string EventText(const InputEvent& event) {
  const InputWord& word = WordFor(event.kind);
  std::string text = word.name;
  // Appended piece by piece: GCC 12 takes `" " + std::to_string(...)` for overlapping copies.
  if (event.kind == InputEvent::Kind::Motion) {
    (text += ' ') += std::to_string(event.x);
    (text += ' ') += std::to_string(event.y);
  } else if (word.arity == 1) {
    (text += ' ') += std::to_string(event.code);
  }
  return text;
}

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

}  // namespace

// The values follow the field order of RecordingHeader. None may contain white space, because
// ReadRecording takes a header line of exactly two words.
RecordingHeader ThisBuild() {
  return {CLOUDPOP_VERSION, CLOUDPOP_HOME_PAGE_URL, CLOUDPOP_GAME_PAGE_URL};
}

Recording ReadRecording(std::istream& in, const std::string& name) {
  Recording recording;
  recording.name = name;
  std::string line;
  int number = 0;
  // A line counts only with its line end: a session killed while writing leaves a piece of one.
  auto nextLine = [&]() {
    if (!std::getline(in, line) || in.eof()) return false;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };

  if (!nextLine()) Fail(name, 1, "not a Cloudpop recording (no first line)");
  std::vector<std::string> words = Words(line);
  int64_t format = 0;
  if (words.size() != 2 || words[0] != kMagic || !ParseInt(words[1], format) || format < 1) {
    Fail(name, 1, "not a Cloudpop recording: " + Quoted(line));
  }
  if (format > kRecordingFormat) {
    Fail(name, 1, "recording format " + std::to_string(format) +
                      " is newer than this game reads (" + std::to_string(kRecordingFormat) + ")");
  }
  struct HeaderLine {
    const char* key;
    std::string RecordingHeader::*field;
  };
  // The lines must come in this order, which is the order Recorder's constructor writes them in.
  for (const HeaderLine& expected : {HeaderLine{"game", &RecordingHeader::gameVersion},
                                     HeaderLine{"home-page", &RecordingHeader::homePage},
                                     HeaderLine{"game-page", &RecordingHeader::gamePage}}) {
    // A failed nextLine leaves `number` at the last whole line, so the missing one is number + 1.
    if (!nextLine()) Fail(name, number + 1, "the recording ends inside its header");
    words = Words(line);
    if (words.size() != 2 || words[0] != expected.key) {
      Fail(name, number, std::string("bad header line (") + expected.key + " expected): " + Quoted(line));
    }
    recording.header.*expected.field = words[1];
  }

  bool ended = false;
  while (nextLine()) {
    // Kind has no default, so End is a placeholder until ParseRecord sets the real kind.
    RecordedItem item{RecordedItem::Kind::End};
    item.line = number;
    if (!ParseRecord(Words(line), item)) Fail(name, number, "bad record: " + Quoted(line));
    if (ended) Fail(name, number, "a record after the end: " + Quoted(line));
    // Cannot go back to false after an `end`, since the check above has thrown by then.
    ended = item.kind == RecordedItem::Kind::End;
    recording.items.push_back(item);
  }
  return recording;
}

// Reads the clock of `inner` directly, so this reading is not recorded; a replay would otherwise
// hand the game a reading it never asked for. The header is written at once, so even a run that
// dies early leaves a file that names its build.
Recorder::Recorder(Backend& inner, std::FILE* file, std::string name)
    : ForwardingBackend(inner), file_(file), name_(std::move(name)), lastFlush_(inner.Millis()) {
  RecordingHeader build = ThisBuild();
  buffer_ = std::string(kMagic) + " " + std::to_string(kRecordingFormat) + "\ngame " +
            build.gameVersion + "\nhome-page " + build.homePage + "\ngame-page " + build.gamePage +
            "\n";
  Flush();
}

// Flush reads the backend's clock, so the backend below must still be alive here. Without an
// earlier Finish the file gets no `end` and counts as cut short.
Recorder::~Recorder() {
  Flush();
  if (std::fclose(file_) != 0 && !failed_) {
    std::fprintf(stderr, "cloudpop: cannot write the recording %s: %s\n", name_.c_str(),
                 std::strerror(errno));
  }
}

// The frame record goes in before the call below, because that call may throw ProgramQuit and
// Replayer looks for `close` directly after its frame.
void Recorder::FrameBoundary(int frame, int32_t clockWhileDrawn) {
  Add(std::string("frame ") += std::to_string(frame));
  try {
    ForwardingBackend::FrameBoundary(frame, clockWhileDrawn);
  } catch (const ProgramQuit&) {
    Add("close");
    throw;
  }
}

// A reading stays pending in clock_ and clockCount_ until a different value, another record or a
// flush writes it. Readings of 100, 100, 100 and 116 write "clock 100 3" when 116 arrives, and 116
// is then the pending one.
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
  // Empty queries before a clock reading need no record: Replayer answers a query with no event
  // when the next record is a clock.
  emptyQueries_ = 0;
  if (now - lastFlush_ >= kFlushEveryMs) Flush();
  return now;
}

bool Recorder::NextInputEvent(InputEvent& event) {
  if (!ForwardingBackend::NextInputEvent(event)) {
    ++emptyQueries_;
    return false;
  }
  // Empty queries are written only when an event follows them directly. Two of them and then a key
  // press give "queries 2" before the key's record; without it the replay would hand the key to
  // the first query.
  int64_t empty = emptyQueries_;
  if (empty > 0) Add(std::string("queries ") += std::to_string(empty));
  Add(EventText(event));
  return true;
}

// `end` must be added before failed_ is set, since Add and Flush both write nothing once it is.
void Recorder::Finish() {
  Add("end");
  Flush();
  failed_ = true;  // nothing more to record
}

void Recorder::Add(const std::string& record) {
  if (failed_) return;
  // The gathered readings came before this record, so they must be written first to keep the order
  // of the run.
  WriteClock();
  emptyQueries_ = 0;
  buffer_ += record;
  buffer_ += '\n';
  if (Inner().Millis() - lastFlush_ >= kFlushEveryMs) Flush();
}

// A single reading is written without its count, which ParseRecord takes as 1. Does nothing when
// no reading is pending, so callers need not check.
void Recorder::WriteClock() {
  if (clockCount_ == 0) return;
  (buffer_ += "clock ") += std::to_string(clock_);
  if (clockCount_ > 1) (buffer_ += ' ') += std::to_string(clockCount_);
  buffer_ += '\n';
  clockCount_ = 0;
}

// The fflush hands the block to the system, so a killed program loses only what came after it. A
// block that fails is dropped, not tried again.
void Recorder::Flush() {
  lastFlush_ = Inner().Millis();
  if (failed_) return;
  WriteClock();
  if ((!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) ||
      std::fflush(file_) != 0) {
    std::fprintf(stderr, "cloudpop: cannot write the recording %s: %s; recording stopped\n",
                 name_.c_str(), std::strerror(errno));
    failed_ = true;
  }
  buffer_.clear();
}

// Keeps a reference to `recording`, which must outlive the replayer; SessionRecordings declares
// replay_ before replayer_ so that it is destroyed later.
Replayer::Replayer(Backend& inner, const Recording& recording, bool pace)
    : ForwardingBackend(inner), recording_(recording), pace_(pace) {}

bool Replayer::NextIs(RecordedItem::Kind kind) const {
  return next_ < recording_.items.size() && recording_.items[next_].kind == kind;
}

// Running out of items stops the run with RunStopped, while an item of another kind throws
// RecordingError with that record's line. next_ moves on only when the kind matches.
const RecordedItem& Replayer::Take(RecordedItem::Kind kind, const char* wanted) {
  if (next_ >= recording_.items.size()) throw RunStopped{};
  const RecordedItem& item = recording_.items[next_];
  if (item.kind != kind) {
    Fail(recording_.name, item.line, std::string("the game went another way than the recording: it asked for ") +
                                         wanted + " where the recording has " + Described(item.kind));
  }
  ++next_;
  return item;
}

void Replayer::FrameBoundary(int frame, int32_t clockWhileDrawn) {
  ForwardingBackend::FrameBoundary(frame, clockWhileDrawn);
  // Input of the backend's own is read, to keep its queue short, and dropped; a close request
  // ends the replay.
  InputEvent own;
  // Calls the base class, because this class's own NextInputEvent would use up recorded input.
  while (ForwardingBackend::NextInputEvent(own)) {
    if (own.kind == InputEvent::Kind::Quit) throw ProgramQuit{};
  }
  const RecordedItem& item = Take(RecordedItem::Kind::Frame, Described(RecordedItem::Kind::Frame));
  if (item.value != frame) {
    Fail(recording_.name, item.line, "the game went another way than the recording: frame " +
                                         std::to_string(frame) + " ended where the recording has frame " +
                                         std::to_string(item.value));
  }
  // Mirrors Recorder::FrameBoundary, which adds `close` after the frame whose boundary threw
  // ProgramQuit.
  if (NextIs(RecordedItem::Kind::Close)) {
    ++next_;
    throw ProgramQuit{};
  }
}

// One clock record answers as many calls as its count: "clock 100 3" is taken once, sets
// clockLeft_ to 2, and the next two calls return 100 without taking a record.
int64_t Replayer::Millis() {
  if (clockLeft_ > 0) {
    --clockLeft_;
  } else {
    const RecordedItem& item = Take(RecordedItem::Kind::Clock, Described(RecordedItem::Kind::Clock));
    clockLeft_ = item.count - 1;
    clock_ = item.value;
  }
  int64_t reading = clock_;
  if (pace_) {
    if (!paceStarted_) {
      paceStarted_ = true;
      recordedStart_ = reading;
      realStart_ = ForwardingBackend::Millis();
    }
    // Waits while the recording is ahead of real time, both measured from the first reading: 16 ms
    // recorded against 4 ms real sleeps 12. Measuring from the start keeps small errors from
    // adding up, and the loop sleeps again if a sleep ends early.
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

// The order matters: a real close request comes first, then the empty queries still owed, then the
// next record. "queries 3" sets queriesLeft_ to 2 and so answers three calls with no event.
bool Replayer::NextInputEvent(InputEvent& event) {
  InputEvent own;
  while (ForwardingBackend::NextInputEvent(own)) {
    if (own.kind == InputEvent::Kind::Quit) {
      event = own;
      return true;
    }
  }
  if (queriesLeft_ > 0) {
    --queriesLeft_;
    return false;
  }
  if (NextIs(RecordedItem::Kind::Queries)) {
    queriesLeft_ = recording_.items[next_++].value - 1;
    return false;
  }
  if (NextIs(RecordedItem::Kind::Input)) {
    event = recording_.items[next_++].input;
    return true;
  }
  // The next record is not input, so the recorded run found no event here; nothing is taken, and
  // the record waits for the call it belongs to.
  return false;
}

// The replay is read before the record file is opened, because "wb" empties an existing file and a
// bad replay should not cost one. A header from another build gives a note and the replay still
// goes ahead.
int SessionRecordings::Prepare(const char* program, const char* replayPath, const char* recordPath) {
  if (replayPath != nullptr) {
    std::ifstream in(replayPath, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read the recording %s: %s\n", program, replayPath,
                   std::strerror(errno));
      return 2;
    }
    try {
      replay_ = ReadRecording(in, replayPath);
    } catch (const RecordingError& error) {
      std::fprintf(stderr, "%s: %s\n", program, error.what());
      return 2;
    }
    RecordingHeader build = ThisBuild();
    const RecordingHeader& recorded = replay_->header;
    if (recorded.gameVersion != build.gameVersion || recorded.homePage != build.homePage ||
        recorded.gamePage != build.gamePage) {
      std::fprintf(stderr,
                   "%s: note: %s was recorded by Cloudpop %s (%s, %s); this is %s (%s, %s), and "
                   "the replay may differ\n",
                   program, replayPath, recorded.gameVersion.c_str(), recorded.homePage.c_str(),
                   recorded.gamePage.c_str(), build.gameVersion.c_str(), build.homePage.c_str(),
                   build.gamePage.c_str());
    }
  }
  if (recordPath != nullptr) {
    recordFile_ = std::fopen(recordPath, "wb");
    if (recordFile_ == nullptr) {
      std::fprintf(stderr, "%s: cannot write the recording %s: %s\n", program, recordPath,
                   std::strerror(errno));
      return 1;
    }
    recordPath_ = recordPath;
  }
  return 0;
}

SessionRecordings::~SessionRecordings() {
  // A recorder closes its file itself.
  if (!recorder_ && recordFile_ != nullptr) std::fclose(recordFile_);
}

// Call it once: emplace destroys an earlier Recorder, which closes recordFile_. The returned
// reference points into this object, or is `backend` itself when there is nothing to replay or
// record.
Backend& SessionRecordings::Over(Backend& backend, bool pace) {
  if (replay_) return replayer_.emplace(backend, *replay_, pace);
  if (recordFile_ != nullptr) return recorder_.emplace(backend, recordFile_, recordPath_);
  return backend;
}

// The file stays open until the recorder is destroyed; this settles only whether it gets its
// `end`.
void SessionRecordings::Finish(RunOutcome outcome) {
  if (!recorder_) return;
  if (outcome == RunOutcome::Ended) {
    recorder_->Finish();
  } else {
    recorder_->Flush();
  }
}
