// Game code run in-process on the simulated backend, from a fresh state.
#include "sim_session.h"

#include <gtest/gtest.h>

// Builds a backend from the script and options, makes it the installed one and resets the global
// game, so a later session replaces both. StartUp comes next when pictures are needed; the helpers
// below then pick draws out of the trace.
SimSession::SimSession(const std::string& script, int32_t clockStart, bool traceDraws,
                       int64_t maxFrames) {
  SimOptions options;
  std::istringstream in(script);
  std::string error;
  // This failure is non-fatal: the test is marked failed but the session is still built.
  if (!ParseScript(in, options.script, error)) ADD_FAILURE() << "bad test script: " << error;
  options.clockStart = clockStart;
  options.traceDraws = traceDraws;
  options.maxFrames = maxFrames;
  options.trace = &trace_;
  options.readProgress = ReadProgress;
  backend_ = std::make_unique<SimBackend>(std::move(options));
  InstallBackend(backend_.get());
  game = GameState{};
}

void SimSession::StartUp() { LoadPicturesAndOpenDisplay(); }

std::vector<std::string> SimSession::TraceLines() const {
  std::vector<std::string> lines;
  std::istringstream in(trace_.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> FrameDraws(const std::vector<std::string>& trace, int frame) {
  std::vector<std::string> draws;
  int current = 1;
  for (const std::string& line : trace) {
    // A frame line closes the draws before it. For frame 2, the first such line discards frame 1's
    // draws and the second returns.
    if (line.rfind("frame ", 0) == 0) {
      if (current == frame) return draws;
      ++current;
      draws.clear();
    } else if (line.rfind("draw ", 0) == 0) {
      draws.push_back(line);
    }
  }
  // Draws of a frame not yet closed are dropped too.
  return {};
}

std::string DrawOf(const EmbeddedPicture& picture) {
  // The trailing space keeps a longer name with the same start from matching.
  return std::string("draw ") + picture.name + " ";
}
