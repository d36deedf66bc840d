// A program's start on Windows: its command line in UTF-8, as other systems give it (the narrow one
// Windows passes to main holds only the ANSI code page's characters), and its console.
#pragma once

#include <string>
#include <vector>

// The program's arguments, read from its UTF-16 command line and turned into UTF-8: what main's
// argc and argv stand for from there on.
class Utf8CommandLine {
 public:
  // `argc` and `argv` as main was given them: kept if the command line cannot be read.
  Utf8CommandLine(int argc, char** argv);
  Utf8CommandLine(const Utf8CommandLine&) = delete;
  Utf8CommandLine& operator=(const Utf8CommandLine&) = delete;

  int Count() const { return static_cast<int>(arguments_.size()); }
  char** Arguments() { return pointers_.data(); }

 private:
  std::vector<std::string> arguments_;
  std::vector<char*> pointers_;  // into arguments_, then a null pointer, as argv ends
};

// A console program started outside a console (from Explorer, a shortcut, the installer) is given
// a console window of its own, which the game does not want: released when the program is its
// only process. Started from a command prompt, the prompt shares it and it stays. (Windows 11
// 24H2 gives none in the first place, as the manifest asks.)
void ReleaseConsoleOfItsOwn();
