// Reading a recording's header and records, and writing its header.
#include "recording_format.h"

#include <istream>

#include "input_words.h"
#include "message_text.h"

namespace {

// Reads a recording's text into a Recording and writes its header. ReadRecording checks the format
// line, then three header lines in a fixed order, then splits each further line into words for
// ParseRecord, which fills one RecordedItem or refuses it. A refusal ends the reading with a
// RecordingError that carries the file and line. HeaderText writes the same four lines the reader
// expects, so the two must change together.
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
  // Arguments are converted before the name is looked at, so one word that is no integer refuses
  // the record whatever its name.
  std::vector<int64_t> args;
  for (size_t i = 1; i < words.size(); ++i) {
    int64_t value = 0;
    if (!ParseInteger(words[i], value)) return false;
    args.push_back(value);
  }
  if (name == "clock" && (args.size() == 1 || args.size() == 2)) {
    item.kind = Kind::Clock;
    item.value = args[0];
    item.count = args.size() == 2 ? args[1] : 1;
    // `clock 120 3` stands for three readings of 120, `clock 120` for one. A count of 0 is refused
    // because the replay hands out one reading as soon as it takes the record.
    return item.count >= 1;
  }
  if (name == "frame" && args.size() == 1) {
    item.kind = Kind::Frame;
    item.value = args[0];
    // The replay compares this with an int frame number, hence the upper bound; 0 is valid.
    return item.value >= 0 && item.value <= INT32_MAX;
  }
  if (name == "queries" && args.size() == 1) {
    item.kind = Kind::Queries;
    item.value = args[0];
    // At least 1, since taking the record already answers one query.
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
  return false;
}

}  // namespace

RecordingError::RecordingError(const std::string& file, int line, const std::string& problem)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + problem) {}

RecordingHeader ThisBuild() {
  return {CLOUDPOP_VERSION, CLOUDPOP_HOME_PAGE_URL, CLOUDPOP_GAME_PAGE_URL};
}

// Each value must be a single word: the reader accepts a header line only when it splits into
// exactly two.
std::string HeaderText(const RecordingHeader& header) {
  return std::string(kMagic) + " " + std::to_string(kRecordingFormat) + "\ngame " +
         header.gameVersion + "\nhome-page " + header.homePage + "\ngame-page " + header.gamePage +
         "\n";
}

Recording ReadRecording(std::istream& in, const std::string& name) {
  Recording recording;
  recording.name = name;
  std::string line;
  int number = 0;
  // A line counts only with its line end: a session killed while writing leaves a piece of one.
  auto nextLine = [&]() {
    // getline sets eof when it runs out of input before finding a line end, so a piece such as
    // `clock 12` of `clock 1234` is dropped instead of read as a wrong value.
    if (!std::getline(in, line) || in.eof()) return false;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };

  if (!nextLine()) throw RecordingError(name, 1, "not a Cloudpop recording (no first line)");
  std::vector<std::string> words = SplitWords(line);
  int64_t format = 0;
  if (words.size() != 2 || words[0] != kMagic || !ParseInteger(words[1], format) || format < 1) {
    throw RecordingError(name, 1, "not a Cloudpop recording: " + QuotedForMessage(line));
  }
  // Checked before any further line is read, so a newer recording gets this message and not a
  // complaint about some line.
  if (format > kRecordingFormat) {
    throw RecordingError(name, 1, "recording format " + std::to_string(format) +
                                      " is newer than this game reads (" +
                                      std::to_string(kRecordingFormat) + ")");
  }
  struct HeaderLine {
    const char* key;
    std::string RecordingHeader::*field;
  };
  for (const HeaderLine& expected : {HeaderLine{"game", &RecordingHeader::gameVersion},
                                     HeaderLine{"home-page", &RecordingHeader::homePage},
                                     HeaderLine{"game-page", &RecordingHeader::gamePage}}) {
    if (!nextLine()) throw RecordingError(name, number + 1, "the recording ends inside its header");
    words = SplitWords(line);
    if (words.size() != 2 || words[0] != expected.key) {
      throw RecordingError(name, number, std::string("bad header line (") + expected.key +
                                             " expected): " + QuotedForMessage(line));
    }
    recording.header.*expected.field = words[1];
  }

  bool ended = false;
  while (nextLine()) {
    // The kind is only a starting value; ParseRecord sets it for every record it accepts.
    RecordedItem item{RecordedItem::Kind::End};
    item.line = number;
    if (!ParseRecord(SplitWords(line), item)) {
      throw RecordingError(name, number, "bad record: " + QuotedForMessage(line));
    }
    // Parsing comes first, so an unreadable line after `end` is called a bad record, while a
    // readable one, even a second `end`, is refused here.
    if (ended) throw RecordingError(name, number, "a record after the end: " + QuotedForMessage(line));
    ended = item.kind == RecordedItem::Kind::End;
    recording.items.push_back(item);
  }
  return recording;
}
