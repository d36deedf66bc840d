// Text from outside (a command-line argument, a line of a script) quoted for a one-line message.
#pragma once

#include <string>
#include <string_view>

// The text in double quotes, at most its first 80 characters (then "..." after the closing
// quote), with what a terminal would act on escaped: control characters as \n, \r, \t or \xNN,
// bytes that are not UTF-8 as \xNN, and the quote and backslash as \" and \\.
std::string QuotedForMessage(std::string_view text);
