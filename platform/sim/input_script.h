// The harness's input scripts: the events to deliver, each after the frame its line names.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/backend.h"

struct ScriptedEvent {
  int frame;  // delivered just after the frame-th ShowFrame returns (0: once the display opens)
  enum class Kind { Input, Quit } kind = Kind::Input;
  InputEvent input{InputEvent::Kind::Motion};
};

// Parses an input script: "@F EVENT ARGS" lines, EVENT an input word (input_words.h) or "click B",
// a button going down and up again at once; blank lines and lines starting with # are skipped. On
// a bad line returns false with `error` set to its line number and text.
bool ParseScript(std::istream& in, std::vector<ScriptedEvent>& events, std::string& error);
