// Reading a recording's header and records, and writing its header.
#include "sessions/recording_format.h"

#include <ios>
#include <istream>
#include <streambuf>

#include "core/message_text.h"
#include "sessions/input_words.h"

namespace {

// Turns a recording's text into checked records, one line at a time, and writes the header lines
// that the reader later expects back. Constructing a reader consumes the header; after that Peek
// and ReadAhead pull records through ReadRecord, which takes a line from NextLine, has it parsed
// and checks it against the records before it. Accepted records wait in a queue until Take removes
// them. Since checks happen on reading, a bad record throws when it is queued, which may be well
// before the replay reaches it.
constexpr char kMagic[] = "cloudpop-recording";

// The record on `words`, or false when they are none.
bool ParseRecord(const std::vector<std::string>& words, RecordedItem& item) {
  using Kind = RecordedItem::Kind;
  if (ParseInputEvent(words, item.input)) {
    item.kind = Kind::Input;
    return true;
  }
  if (words.empty()) return false;
  const std::string& name = words[0];
  std::vector<int64_t> args;
  // Every word after the name must be an integer, whatever the name is, so one stray word refuses
  // the record.
  for (size_t i = 1; i < words.size(); ++i) {
    int64_t value = 0;
    if (!ParseInteger(words[i], value)) return false;
    args.push_back(value);
  }
  if (name == "clock" && (args.size() == 1 || args.size() == 2)) {
    item.kind = Kind::Clock;
    item.value = args[0];
    // "clock 500 3" gives value 500 and count 3, "clock 500" a count of 1. Zero is refused because
    // the replayer hands out one reading at once and keeps count - 1 for later.
    item.count = args.size() == 2 ? args[1] : 1;
    return item.count >= 1 && item.count <= kMostRepeats;
  }
  if (name == "frame" && args.size() == 1) {
    item.kind = Kind::Frame;
    item.value = args[0];
    // The replayer compares this with an int frame number, hence the upper bound.
    return item.value >= 0 && item.value <= INT32_MAX;
  }
  if (name == "queries" && args.size() == 1) {
    item.kind = Kind::Queries;
    item.value = args[0];
    return item.value >= 1 && item.value <= kMostRepeats;
  }
  if (name == "close" && args.empty()) {
    item.kind = Kind::Close;
    return true;
  }
  if (name == "unsynced" && args.empty()) {
    item.kind = Kind::Unsynced;
    return true;
  }
  if (name == "end" && args.empty()) {
    item.kind = Kind::End;
    return true;
  }
  return false;
}

}  // namespace

RecordingError::RecordingError(const std::string& file, int line, const std::string& problem)
    : std::runtime_error(QuotedForMessage(file) + ":" + std::to_string(line) + ": " + problem) {}

RecordingHeader ThisBuild() {
  // The values follow the order of RecordingHeader's fields, all strings: reordering those would
  // swap them without a compile error.
  return {CLOUDPOP_VERSION, CLOUDPOP_HOME_PAGE_URL, CLOUDPOP_GAME_PAGE_URL};
}

// Each value must be a single word, since the reader accepts a header line only as exactly a key
// and one value.
std::string HeaderText(const RecordingHeader& header, int format) {
  return std::string(kMagic) + " " + std::to_string(format) + "\ngame " + header.gameVersion +
         "\nhome-page " + header.homePage + "\ngame-page " + header.gamePage + "\n";
}

RecordingReader::RecordingReader(std::istream& in, std::string name)
    : in_(in), name_(std::move(name)) {
  if (!NextLine()) throw RecordingError(name_, 1, "not a Cloudpop recording (no first line)");
  std::vector<std::string> words = SplitWords(line_);
  if (words.size() != 2 || words[0] != kMagic || !ParseInteger(words[1], format_) ||
      format_ < kFirstRecordingFormat) {
    throw RecordingError(name_, 1, "not a Cloudpop recording: " + QuotedForMessage(line_));
  }
  // Tested before the other header lines are read, so a newer format with a different header is
  // still reported as newer.
  if (format_ > kRecordingFormat) {
    throw RecordingError(name_, 1,
                         "recording format " + std::to_string(format_) +
                             " is newer than this game reads (" + std::to_string(kRecordingFormat) +
                             ")");
  }
  struct HeaderLine {
    const char* key;
    std::string RecordingHeader::*field;
  };
  for (const HeaderLine& expected : {HeaderLine{"game", &RecordingHeader::gameVersion},
                                     HeaderLine{"home-page", &RecordingHeader::homePage},
                                     HeaderLine{"game-page", &RecordingHeader::gamePage}}) {
    // number_ counts complete lines only, so the line that failed is the one after it.
    if (!NextLine())
      throw RecordingError(name_, number_ + 1, "the recording ends inside its header");
    words = SplitWords(line_);
    if (words.size() != 2 || words[0] != expected.key) {
      throw RecordingError(name_, number_,
                           std::string("bad header line (") + expected.key +
                               " expected): " + QuotedForMessage(line_));
    }
    header_.*expected.field = words[1];
  }
}

// The pointer stays good while further records are queued, as a deque's push_back moves no
// element, but not past the Take that removes it.
const RecordedItem* RecordingReader::Peek() {
  if (ahead_.empty() && !ReadRecord()) return nullptr;
  return &ahead_.front();
}

void RecordingReader::Take() {
  if (!ahead_.empty()) ahead_.pop_front();
}

// Records already queued count towards `count`, and a short recording simply ends the loop.
void RecordingReader::ReadAhead(size_t count) {
  while (ahead_.size() < count && ReadRecord()) {
  }
}

// On false, line_ keeps the unfinished piece, which ReadRecord inspects. Bytes come straight from
// the stream buffer, so the end shows in the returned value and not in the stream's state.
bool RecordingReader::NextLine() {
  // A line counts only with its line end: a session killed while writing leaves a piece of one.
  line_.clear();
  std::streambuf* file = in_.rdbuf();
  // The C++ library's file buffer throws on a read that fails (a device error, a folder).
  auto next = [&]() {
    try {
      return file->sbumpc();
    } catch (const std::ios_base::failure&) {
      throw RecordingError(name_, number_ + 1, "the file cannot be read");
    }
  };
  for (int c = next(); c != '\n'; c = next()) {
    if (c == std::char_traits<char>::eof()) return false;
    // A CR is a line end only before its LF: a file of CR-only line ends would otherwise be one
    // line, too long.
    if (!line_.empty() && line_.back() == '\r') {
      throw RecordingError(name_, number_ + 1, "a line that ends in CR alone (LF expected)");
    }
    if (line_.size() == kLongestLine) {
      throw RecordingError(name_, number_ + 1,
                           "a line longer than " + std::to_string(kLongestLine) +
                               " bytes: " + QuotedForMessage(line_));
    }
    line_ += static_cast<char>(c);
  }
  ++number_;
  // In "end" CR LF the CR was stored like any byte, and is dropped here once the LF has confirmed
  // it.
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  return true;
}

// After `end` is queued, one more call is needed to find out whether anything follows it; the
// replayer's CheckEnded makes it by peeking again.
bool RecordingReader::ReadRecord() {
  if (atEnd_) return false;
  if (!NextLine()) {
    atEnd_ = true;
    // A piece of a line is a record cut short only in a recording that did not end.
    if (ended_ && !line_.empty()) {
      throw RecordingError(name_, number_ + 1, "bytes after the end: " + QuotedForMessage(line_));
    }
    return false;
  }
  // Nothing may follow the end: a session's end is its last record.
  if (ended_) {
    throw RecordingError(name_, number_, "a line after the end: " + QuotedForMessage(line_));
  }
  RecordedItem item{RecordedItem::Kind::End};
  item.line = number_;
  if (!ParseRecord(SplitWords(line_), item)) {
    throw RecordingError(name_, number_, "bad record: " + QuotedForMessage(line_));
  }
  if (item.kind == RecordedItem::Kind::Unsynced && format_ < kFormatWithUnsynced) {
    throw RecordingError(name_, number_,
                         "bad record for recording format " + std::to_string(format_) + ": " +
                             QuotedForMessage(line_));
  }
  if (item.kind == RecordedItem::Kind::Clock) {
    // Equal readings pass, and the first may have any value. The replayer's pacing subtracts
    // readings as unsigned numbers and relies on this order.
    if (clockRead_ && item.value < lastClock_) {
      throw RecordingError(name_, number_, "the clock goes backwards: " + QuotedForMessage(line_));
    }
    clockRead_ = true;
    lastClock_ = item.value;
  }
  ended_ = item.kind == RecordedItem::Kind::End;
  ahead_.push_back(item);
  return true;
}
