// The screen a frame shows, told by the pictures it draws.
#include "screens.h"

#include "picture_catalogue.h"

// Sorts frames into screens by the pictures drawn. Drew marks what it recognises, and EndFrame,
// called once after a frame's draws, turns the marks into one screen and clears them.
bool IsMenu(Screen screen) {
  return screen == Screen::Title || screen == Screen::Pause || screen == Screen::Complete;
}

const char* ScreenName(Screen screen) {
  switch (screen) {
    case Screen::Splash:
      return "splash";
    case Screen::Title:
      return "title";
    case Screen::Pause:
      return "pause";
    case Screen::Complete:
      return "complete";
    case Screen::Briefing:
      return "briefing";
    case Screen::Level:
      return "level";
    case Screen::None:
      break;
  }
  return "none";
}

// The last recognised picture wins: sky, then the pause picture, gives Pause. Text is marked
// apart, so it never overrides a picture.
void ScreenWatch::Drew(std::string_view picture) {
  if (picture == pictures::kLogo.name) {
    screen_ = Screen::Splash;
  } else if (picture == pictures::kTitleScreen.name) {
    screen_ = Screen::Title;
  } else if (picture == pictures::kPauseScreen.name) {
    screen_ = Screen::Pause;
  } else if (picture == pictures::kLevelCompleteScreen.name) {
    screen_ = Screen::Complete;
  } else if (picture == pictures::kSky.name) {
    screen_ = Screen::Level;
  } else if (picture == pictures::kFont.name) {
    text_ = true;
  }
}

Screen ScreenWatch::EndFrame() {
  Screen shown = screen_ != Screen::None ? screen_ : text_ ? Screen::Briefing : Screen::None;
  // Without this reset, a frame that draws nothing recognised would repeat the previous screen.
  screen_ = Screen::None;
  text_ = false;
  return shown;
}
