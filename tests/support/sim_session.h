// Runs game code in-process on the simulated backend, with a fresh game and platform state, the
// pictures loaded and the display open, as start-up leaves them before the splash.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "game.h"
#include "picture_catalogue.h"
#include "sim/sim_backend.h"

class SimSession {
 public:
  // `script` uses the harness's input-script lines ("@F EVENT ARGS").
  // After `maxFrames` frames (if not -1) the session ends by throwing out of the game.
  explicit SimSession(const std::string& script = "", int32_t clockStart = 0,
                      bool traceDraws = true, int64_t maxFrames = -1);

  // Loads the pictures (not the font strip) and opens the display.
  void StartUp();
  // The trace so far, one record a line.
  std::vector<std::string> TraceLines() const;
  std::string Trace() const { return trace_.str(); }

  SimBackend& Backend() { return *backend_; }

 private:
  std::ostringstream trace_;
  std::unique_ptr<SimBackend> backend_;
};

// The trace lines of one presented frame (the draw lines before "frame F ...", without it).
std::vector<std::string> FrameDraws(const std::vector<std::string>& trace, int frame);
// How the trace line of a draw of `picture` starts: "draw images/logo.png ".
std::string DrawOf(const EmbeddedPicture& picture);
