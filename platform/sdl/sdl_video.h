// SDL's video started for the game's display, and quit with it.
#pragma once

#include <string>

// Whether the environment variable is set, and not empty: an empty variable is a common way of
// unsetting it.
bool Named(const char* variable);

class SdlVideo {
 public:
  SdlVideo() = default;
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // Starts SDL's video on the desktop's display; false with the reason when it cannot.
  bool Start(std::string& error);
};
