// The text of a float in the trace: the shortest decimal that reads back as the same float, in
// fixed or scientific notation, whichever is shorter (fixed on a tie), as std::to_chars writes it.
// Made from printf and strtof, which every C library has, so that the trace's bytes are the same
// where a C++ library lacks the floating-point std::to_chars (Emscripten's).
#pragma once

#include <string>

std::string ShortestFloatText(float value);
