// Windows' device names among the run's files: which names open a device there, and that only
// Windows refuses them (on other systems they are ordinary file names).
#include <gtest/gtest.h>

#include "sessions/run_files.h"

namespace {

TEST(WindowsDeviceNames, WhichNamesOpenADevice) {
  const std::pair<const char*, bool> kCases[] = {
      {"CON", true},
      {"con", true},
      {"Nul", true},
      {"aux.rec", true},
      {"PRN.trace.txt", true},
      {"COM1", true},
      {"com9.rec", true},
      {"LPT5", true},
      {"lpt1:", true},
      {"NUL .rec", true},
      {"COM\u00B9.rec", true},
      {"C:\\games\\Com3.rec", true},
      {"C:con", true},
      {"recordings/aux", true},
      {"COM0", false},
      {"LPT10", false},
      {"COM", false},
      {"console.rec", false},
      {"nul2", false},
      {"auxiliary", false},
      {"my aux.rec", false},
      {"con\\game.rec", false},
      {"aux/game.rec", false},
      {"\u03A9mega.rec", false},
      {"", false},
  };
  for (const auto& [name, device] : kCases) {
    EXPECT_EQ(IsWindowsDeviceName(name), device) << name;
  }
}

TEST(WindowsDeviceNames, RefusedOnWindowsOnly) {
  RunFilePaths paths;
  paths.trace = "game.trace";
  paths.record = "aux.rec";
#ifdef _WIN32
  EXPECT_EQ(DeviceNameProblem(paths), "--record names the device \"aux.rec\", not a file");
#else
  EXPECT_EQ(DeviceNameProblem(paths), "");
#endif
  paths.record = "game.rec";
  EXPECT_EQ(DeviceNameProblem(paths), "");
}

}  // namespace
