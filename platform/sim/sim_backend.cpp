// The simulated backend: its virtual clock and display, scripted input and trace.
#include "sim_backend.h"

#include <algorithm>

namespace {

// Time here is a counter that only Sleep and a synced Present move. FrameBoundary moves the script
// events that are due into a queue, which NextInputEvent empties in order, and it ends the run by
// throwing.
constexpr int kRefreshHz = 85;

}  // namespace

SimBackend::SimBackend(SimOptions options)
    : options_(std::move(options)),
      trace_(options_.trace, options_.traceDraws, options_.readProgress),
      now_(options_.clockStart) {
  // Events of one frame keep their script order; frames are taken in increasing order.
  std::stable_sort(
      options_.script.begin(), options_.script.end(),
      [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
}

RunOutcome SimBackend::Run(int (*startGame)(), Backend* top) {
  RunOutcome outcome = RunGame(top != nullptr ? *top : *this, startGame);
  if (outcome == RunOutcome::Stopped) {
    trace_.Stopped();
  } else {
    trace_.End(0);
  }
  return outcome;
}

void SimBackend::OpenDisplay(const DisplayRequest&) {}

int SimBackend::CreateTexture(const Picture&, bool) { return textures_++; }

void SimBackend::Draw(const SpriteDraw& draw) { trace_.Draw(draw); }

void SimBackend::Present(bool waitForSync) {
  if (!waitForSync) return;
  // Refreshes fall at start + floor(k · 1000 / 85); a synced present returns at the next one.
  int64_t since = now_ - options_.clockStart;
  // The division can land on the refresh already reached, hence the loop. From 0, k = 1 gives 11
  // ms; from 11, k = 1 gives 11 again, so k becomes 2 and the clock moves to 23.
  int64_t k = since * kRefreshHz / 1000 + 1;
  while (k * 1000 / kRefreshHz <= since) ++k;
  now_ = options_.clockStart + k * 1000 / kRefreshHz;
}

void SimBackend::FrameBoundary(int frame, int32_t clockWhileDrawn) {
  if (frame > 0) frames_ = frame;
  trace_.Frame(frame, clockWhileDrawn);
  // The cursor only moves forward, which is why the constructor sorts by frame: an early event
  // behind a later one would be held back.
  while (nextScripted_ < options_.script.size() && options_.script[nextScripted_].frame <= frame) {
    const ScriptedEvent& event = options_.script[nextScripted_++];
    if (event.kind == ScriptedEvent::Kind::Quit) throw ProgramQuit{};
    pending_.push_back(event.input);
  }
  // Checked after the events, so a scripted quit due at the last frame wins over the frame limit.
  if (options_.maxFrames >= 0 && frame >= options_.maxFrames) throw RunStopped{};
}

void SimBackend::Sleep(int milliseconds) {
  if (milliseconds > 0) now_ += milliseconds;
}

bool SimBackend::NextInputEvent(InputEvent& event) {
  if (pending_.empty()) return false;
  event = pending_.front();
  pending_.pop_front();
  return true;
}

void SimBackend::SetPointerVisible(bool visible) { trace_.Pointer(visible); }

void SimBackend::OpenUrl(const char* url) { trace_.Url(url); }

void SimBackend::WriteConsoleLine(const char* text) { trace_.Console(text); }
