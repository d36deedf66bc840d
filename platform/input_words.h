// The words for input events in the texts people read and write: the harness's input scripts
// and recordings.
#pragma once

#include <cstddef>

#include "backend.h"

struct InputWord {
  const char* name;
  std::size_t arity;  // move: X Y; keys: the virtual-key code; buttons: the button
  InputEvent::Kind kind;
};

inline constexpr InputWord kInputWords[] = {
    {"move", 2, InputEvent::Kind::Motion},         {"key-down", 1, InputEvent::Kind::KeyDown},
    {"key-up", 1, InputEvent::Kind::KeyUp},        {"button-down", 1, InputEvent::Kind::ButtonDown},
    {"button-up", 1, InputEvent::Kind::ButtonUp},  {"focus-lost", 0, InputEvent::Kind::FocusLost},
    {"focus-gained", 0, InputEvent::Kind::FocusGained}, {"quit", 0, InputEvent::Kind::Quit},
};

inline const InputWord& WordFor(InputEvent::Kind kind) {
  for (const InputWord& word : kInputWords) {
    if (word.kind == kind) return word;
  }
  return kInputWords[0];
}
