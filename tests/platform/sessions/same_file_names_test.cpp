// Paths of files yet to be made that name one file: byte for byte, and as Windows finds files.
#include <gtest/gtest.h>

#include "sessions/run_files.h"

namespace {

TEST(SameFileNames, AsEachSystemFindsFiles) {
  struct Case {
    const char* first;
    const char* second;
    bool onWindows;  // the same file there
    bool elsewhere;  // the same file on other systems
  };
  const Case kCases[] = {
      {"/games/x.rec", "/games/x.rec", true, true},
      {"/games/x.rec", "/games/X.REC", true, false},
      {"/games/x.rec", "/games/x.rec.", true, false},
      {"/games/x.rec", "/games/x.rec . .", true, false},
      {"/Games./x.rec", "/games/x.rec", true, false},
      {"C:\\Games\\x.rec", "c:/games/x.rec", true, false},
      {"/games/\u00C9t\u00E9.rec", "/games/\u00C9t\u00E9.rec", true, true},
      {"/games/x.rec", "/games/y.rec", false, false},
      {"/games/x.rec", "/games/x.re", false, false},
      {"/games/x.rec", "/games/.x.rec", false, false},
      {"/games/x.rec", "/game/x.rec", false, false},
      {"/games/x..rec", "/games/x.rec", false, false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(SameFileName(c.first, c.second, true), c.onWindows) << c.first << " " << c.second;
    EXPECT_EQ(SameFileName(c.first, c.second, false), c.elsewhere) << c.first << " " << c.second;
  }
}

}  // namespace
