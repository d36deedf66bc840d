// Reading the harness's input scripts.
#include "input_script.h"

#include <istream>

#include "core/message_text.h"
#include "sessions/input_words.h"

namespace {

constexpr char kClick[] = "click";

}  // namespace

bool ParseScript(std::istream& in, std::vector<ScriptedEvent>& events, std::string& error) {
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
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
