// Reading and writing the words of input scripts and recordings.
#include "sessions/input_words.h"

#include <charconv>
#include <sstream>

// Turns the words of a line into an input event and back. Both directions look names and arities
// up in kInputWords, so a change to a row there alters what is read and what is written alike.
// ParseInputEvent passes its numbers through ParseInteger and a 32-bit range check before it looks
// at the name.
const InputWord& WordFor(InputEvent::Kind kind) {
  for (const InputWord& word : kInputWords) {
    if (word.kind == kind) return word;
  }
  return kInputWords[0];
}

bool ParseInteger(std::string_view text, int64_t& value) {
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12x" yields 12 and is refused only
  // because the end was not reached.
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool ParseInputEvent(std::span<const std::string> words, InputEvent& event) {
  if (words.empty()) return false;
  int32_t numbers[2] = {0, 0};
  // The empty check above keeps this subtraction from wrapping round.
  const size_t arity = words.size() - 1;
  if (arity > std::size(numbers)) return false;
  for (size_t i = 0; i < arity; ++i) {
    int64_t value = 0;
    if (!ParseInteger(words[i + 1], value) || value < INT32_MIN || value > INT32_MAX) return false;
    numbers[i] = static_cast<int32_t>(value);
  }
  for (const InputWord& word : kInputWords) {
    // Name and arity must both match: "move 3" finds no row, and `event` stays as it was.
    if (words[0] != word.name || arity != word.arity) continue;
    event = InputEvent{word.kind};
    if (word.kind == InputEvent::Kind::Motion) {
      event.x = numbers[0];
      event.y = numbers[1];
    } else if (word.arity == 1) {
      event.code = numbers[0];
    }
    return true;
  }
  return false;
}

std::string InputEventText(const InputEvent& event) {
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
