// The words of the texts people read and write for the harness, its input scripts and the
// recordings: whole numbers, and input events as a name and its numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/backend.h"

struct InputWord {
  const char* name;
  std::size_t arity;  // move: X Y; keys: the virtual-key code; buttons: the button
  InputEvent::Kind kind;
};

inline constexpr InputWord kInputWords[] = {
    {"move", 2, InputEvent::Kind::Motion},
    {"key-down", 1, InputEvent::Kind::KeyDown},
    {"key-up", 1, InputEvent::Kind::KeyUp},
    {"button-down", 1, InputEvent::Kind::ButtonDown},
    {"button-up", 1, InputEvent::Kind::ButtonUp},
    {"focus-lost", 0, InputEvent::Kind::FocusLost},
    {"focus-gained", 0, InputEvent::Kind::FocusGained},
    {"quit", 0, InputEvent::Kind::Quit},
};

const InputWord& WordFor(InputEvent::Kind kind);

// The whole of `text` as a decimal integer, a minus sign allowed: false for empty text, any other
// character, or a value beyond 64 bits.
bool ParseInteger(std::string_view text, int64_t& value);

// The words of a line, as blanks separate them.
std::vector<std::string> SplitWords(const std::string& line);

// An input event from its words, its name then its numbers (each a signed 32-bit count): false
// when they are no input event.
bool ParseInputEvent(std::span<const std::string> words, InputEvent& event);

// The words of `event` on one line, as ParseInputEvent reads them.
std::string InputEventText(const InputEvent& event);
