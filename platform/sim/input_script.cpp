// Reading the harness's input scripts.
#include "input_script.h"

#include <ios>
#include <istream>

#include "core/message_text.h"
#include "sessions/input_words.h"
#include "sessions/recording_format.h"

namespace {

// Turns script text into scripted events one line at a time, appending to the caller's vector as
// it goes, so a bad line leaves the events read before it in place.
constexpr char kClick[] = "click";

enum class LineRead { Line, End, TooLong };

// The next line of `in` into `line`, its LF left out, read no further than a recording's longest
// line: a script of one huge line is refused there, not held in memory. A read that fails marks
// the stream bad and ends the script.
LineRead NextLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  try {
    for (int c = buffer->sbumpc(); c != '\n'; c = buffer->sbumpc()) {
      if (c == std::char_traits<char>::eof()) return line.empty() ? LineRead::End : LineRead::Line;
      if (line.size() == kLongestLine) return LineRead::TooLong;
      line += static_cast<char>(c);
    }
  } catch (const std::ios_base::failure&) {
    in.setstate(std::ios::badbit);
    return LineRead::End;
  }
  return LineRead::Line;
}

}  // namespace

bool ParseScript(std::istream& in, std::vector<ScriptedEvent>& events, std::string& error) {
  std::string line;
  for (int number = 1;; ++number) {
    LineRead read = NextLine(in, line);
    if (read == LineRead::End) break;
    if (read == LineRead::TooLong) {
      error = "line " + std::to_string(number) + ": longer than " + std::to_string(kLongestLine) +
              " bytes: " + QuotedForMessage(line);
      return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words = SplitWords(line);
    if (words.empty() || words[0][0] == '#') continue;
    const std::string& when = words[0];
    int64_t frame = 0;
    bool ok = when.size() > 1 && when[0] == '@' &&
              ParseInteger(std::string_view(when).substr(1), frame) && frame >= 0 &&
              frame <= INT32_MAX && words.size() > 1;
    const bool click = ok && words[1] == kClick;
    if (click) words[1] = WordFor(InputEvent::Kind::ButtonDown).name;
    ScriptedEvent event{static_cast<int>(frame)};
    if (!ok || !ParseInputEvent(std::span(words).subspan(1), event.input)) {
      error = "line " + std::to_string(number) + ": " + QuotedForMessage(line);
      return false;
    }
    if (event.input.kind == InputEvent::Kind::Quit) event.kind = ScriptedEvent::Kind::Quit;
    events.push_back(event);
    if (click) {
      event.input.kind = InputEvent::Kind::ButtonUp;
      events.push_back(event);
    }
  }
  return true;
}
