// The screen a frame shows, told by the pictures it draws, for the tools and tests that play the
// game by watching its draws (screen_visits.awk tells the same from a trace's draw lines).
#pragma once

#include <string_view>

enum class Screen { None, Splash, Title, Pause, Complete, Briefing, Level };

// The menu's three pictures: the title, the pause and the level-complete screens.
bool IsMenu(Screen screen);
const char* ScreenName(Screen screen);

// Given each draw of a frame by its picture's name; at the frame's end, tells what it showed.
class ScreenWatch {
 public:
  void Drew(std::string_view picture);
  // The frame's screen: the splash's logo, a menu picture or the level's sky, and a briefing where
  // only text was drawn. The next frame starts afresh.
  Screen EndFrame();

 private:
  Screen screen_ = Screen::None;
  bool text_ = false;
};
