// A backend for measuring the game. It wraps another backend (the real SDL one, or one that draws
// nothing), keeps either a virtual clock (shots arm and expire as in play, pacing never sleeps)
// or the inner backend's real one, clicks where `aim` says every `clickIntervalMs`, and ends the
// run by throwing ProgramQuit after `framesToRun` presented frames.
//
// Each frame is timed with the steady clock from the end of the previous frame boundary to the
// inner backend's return from this one, and its heap allocations are counted over the same span.
// Work done at a boundary for the benchmark itself (the bookkeeping, `betweenFrames`) falls
// outside both.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

#include "core/backend.h"
#include "core/forwarding_backend.h"

using BenchClock = std::chrono::steady_clock;

struct BenchPlan {
  bool virtualClock = true;
  int clickIntervalMs = 100;
  int framesToRun = 1000;
  // Where the next click goes, in display pixels.
  std::function<void(int& x, int& y)> aim;
  // Called at each frame boundary, outside the frame's timing, with the frame's draws.
  std::function<void(int frame)> betweenFrames;
  // SDL's own allocation count (sdl_allocations.h), where SDL draws; read at frame boundaries.
  std::function<long()> sdlAllocations;
};

// What one presented frame cost: its time, its allocations, and how its present went.
struct FrameTiming {
  double micros = 0.0;       // the frame's work, from the previous boundary to this one
  long allocations = 0;      // operator new calls in that span
  long sdlAllocations = 0;   // SDL_malloc, SDL_calloc and SDL_realloc calls in that span
  bool clickBefore = false;  // a click was delivered just before this frame (it fires a shot)
  // The pacer slept before presenting: the frame was ready before its slot. A frame presented
  // without sleeping was late, and the pacer's schedule starts again from it.
  bool slept = false;
  BenchClock::time_point presentedAt;  // the boundary's time stamp
  double presentMillis = 0.0;          // spent in the inner backend's presents
  double oversleptMillis = 0.0;        // slept beyond what the pacer asked for
};

class BenchBackend : public ForwardingBackend {
 public:
  BenchBackend(Backend& inner, BenchPlan plan);

  const std::vector<FrameTiming>& Frames() const { return frames_; }
  // The draws of the frame just presented, and the clear colour it started from.
  const std::vector<SpriteDraw>& FrameDraws() const { return frameDraws_; }
  uint8_t ClearRed() const { return clearRed_; }
  uint8_t ClearGreen() const { return clearGreen_; }
  uint8_t ClearBlue() const { return clearBlue_; }
  // When the display was asked for, when it had opened, when its first frame had been presented,
  // when OpenScreen was done, and when the first frame with something drawn on it (the first
  // picture a player sees) had been presented.
  BenchClock::time_point DisplayRequestedAt() const { return displayRequestedAt_; }
  BenchClock::time_point DisplayOpenedAt() const { return displayOpenedAt_; }
  BenchClock::time_point FirstPresentAt() const { return firstPresentAt_; }
  BenchClock::time_point ScreenOpenedAt() const { return screenOpenedAt_; }
  BenchClock::time_point FirstPictureAt() const { return firstPictureAt_; }

  void OpenDisplay(const DisplayRequest& request) override;
  void Draw(const SpriteDraw& draw) override;
  void Clear(uint8_t r, uint8_t g, uint8_t b) override;
  void Present(bool waitForSync) override;
  void FrameBoundary(int frame, int32_t clockWhileDrawn) override;
  int64_t Millis() override;
  void Sleep(int milliseconds) override;
  bool NextInputEvent(InputEvent& event) override;
  void OpenUrl(const char*) override {}  // a benchmark opens no browser

 private:
  long SdlAllocationsNow() const;

  BenchPlan plan_;
  int64_t virtualNow_ = 0;
  int64_t lastClick_ = 0;
  std::deque<InputEvent> injected_;
  std::vector<FrameTiming> frames_;
  std::vector<SpriteDraw> frameDraws_;
  uint8_t clearRed_ = 0, clearGreen_ = 0, clearBlue_ = 0;
  bool clicked_ = false;
  bool presented_ = false;
  bool pictureShown_ = false;
  bool slept_ = false;
  double presentMillis_ = 0.0;
  double oversleptMillis_ = 0.0;
  BenchClock::time_point displayRequestedAt_;
  BenchClock::time_point displayOpenedAt_;
  BenchClock::time_point firstPresentAt_;
  BenchClock::time_point screenOpenedAt_;
  BenchClock::time_point firstPictureAt_;
  BenchClock::time_point frameStart_;
  long allocationsAtStart_ = 0;
  long sdlAllocationsAtStart_ = 0;
};

// A backend that draws nothing and has no clock of its own: the inner backend of the game-logic
// benchmark, where BenchBackend keeps the clock and records the draws.
class NullBackend : public Backend {
 public:
  void OpenDisplay(const DisplayRequest&) override {}
  int CreateTexture(const Picture&, bool) override { return textures_++; }
  void UpdateTexture(int, const Picture&) override {}
  void Draw(const SpriteDraw&) override {}
  void Clear(uint8_t, uint8_t, uint8_t) override {}
  void Present(bool) override {}
  void FrameBoundary(int, int32_t) override {}
  int64_t Millis() override { return 0; }
  void Sleep(int) override {}
  bool NextInputEvent(InputEvent&) override { return false; }
  void SetPointerVisible(bool) override {}
  void WarpPointer(int, int) override {}
  void OpenUrl(const char*) override {}
  void WriteConsoleLine(const char*) override {}

 private:
  int textures_ = 0;
};
