// The simulated backend: a virtual clock with an 85 Hz display, input from a script, and a text
// trace of what the game draws and does. No window, no real time, no files read by the game.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/backend.h"
#include "input_script.h"
#include "sessions/trace.h"

struct SimOptions {
  int32_t clockStart = 0;
  int64_t maxFrames = -1;  // -1: no limit
  bool traceDraws = true;
  std::vector<ScriptedEvent> script;
  std::ostream* trace = nullptr;  // nullptr: no trace
  // The game's score and level for each frame record (none: both 0).
  GameProgress (*readProgress)() = nullptr;
};

class SimBackend : public Backend {
 public:
  explicit SimBackend(SimOptions options);

  // The whole run: installs this backend (or `top`, a decorator over it), runs the game, ends the
  // trace. Returns the exit code.
  RunOutcome Run(int (*startGame)(), Backend* top = nullptr);

  int64_t Now() const { return now_; }
  int FramesShown() const { return frames_; }

  void OpenDisplay(const DisplayRequest& request) override;
  int CreateTexture(const Picture& picture, bool filtered) override;
  void UpdateTexture(int, const Picture&) override {}
  void Draw(const SpriteDraw& draw) override;
  void Clear(uint8_t, uint8_t, uint8_t) override {}
  void Present(bool waitForSync) override;
  void FrameBoundary(int frame, int32_t clockWhileDrawn) override;
  int64_t Millis() override { return now_; }
  void Sleep(int milliseconds) override;
  bool NextInputEvent(InputEvent& event) override;
  void SetPointerVisible(bool visible) override;
  void WarpPointer(int, int) override {}
  void OpenUrl(const char* url) override;
  void WriteConsoleLine(const char* text) override;

 private:
  SimOptions options_;
  TraceWriter trace_;
  int64_t now_;
  size_t nextScripted_ = 0;
  std::deque<InputEvent> pending_;
  int textures_ = 0;
  int frames_ = 0;
};
