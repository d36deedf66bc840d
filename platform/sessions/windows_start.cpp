// The command line in UTF-8 and the console of a program on Windows.
#include "sessions/windows_start.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

Utf8CommandLine::Utf8CommandLine(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    arguments_.assign(argv, argv + argc);
  } else {
    for (int i = 0; i < count; ++i) {
      int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
      std::string argument(bytes > 0 ? bytes - 1 : 0, '\0');  // without the terminating null
      if (bytes > 1) {
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), bytes, nullptr, nullptr);
      }
      arguments_.push_back(std::move(argument));
    }
    LocalFree(wide);
  }
  for (std::string& argument : arguments_) pointers_.push_back(argument.data());
  pointers_.push_back(nullptr);
}

void ReleaseConsoleOfItsOwn() {
  DWORD processes[2];
  // A console without a window (Wine's, on the terminal it was started from) shows nothing.
  if (GetConsoleWindow() != nullptr && GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}
