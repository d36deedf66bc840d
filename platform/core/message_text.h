// One-line messages on standard error: the program's name before each, and text from outside (a
// command-line argument, a line of a script or a recording) quoted for them; and the program's
// help or version on standard output, a failure to write it said in one.
#pragma once

#include <string>
#include <string_view>

// The text in double quotes, at most its first 80 characters (then "..." after the closing
// quote), with what a terminal would act on escaped: control characters as \n, \r, \t or \xNN,
// bytes that are not UTF-8 as \xNN, the characters that show nothing but turn or break the line
// (U+FEFF, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069, U+2028, U+2029) as \uNNNN, and the
// quote and backslash as \" and \\.
std::string QuotedForMessage(std::string_view text);

// The name each message starts with ("cloudpop", "cloudpop-sim"): given once by the program's
// entry.
void SetProgramName(const char* name);
// Writes "NAME: TEXT" and a line end on standard error.
void WriteMessage(const std::string& text);
// Writes the one line a player sees when the game cannot open its display, with the reason;
// returns the program's exit code then, 1.
int WriteDisplayFailure(const std::string& reason);

// Writes the help or the version (`what`) on standard output: exit code 0, or 1 with a message
// when standard output cannot take it (closed, a full device, a reader gone).
int WriteToStandardOutput(const std::string& text, const char* what);
