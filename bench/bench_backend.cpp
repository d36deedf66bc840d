// The measuring backend: the wrapped backend's calls timed and counted frame by frame.
#include "bench_backend.h"

#include "heap_count.h"
#include "platform.h"

namespace {

// One refresh lasts 1000/85, about 11.76 ms, so the whole-millisecond ticks of the virtual display
// fall at 11, 23, 35, 47 and so on.
constexpr int kRefreshHz = 85;

}  // namespace

BenchBackend::BenchBackend(Backend& inner, BenchPlan plan)
    : ForwardingBackend(inner), plan_(std::move(plan)) {
  // Filled during the run without allocating inside a timed frame.
  frames_.reserve(static_cast<size_t>(plan_.framesToRun) + 1);
  // A frame with more than 4096 draws would make this vector grow inside the timed span and add to
  // that frame's allocation count.
  frameDraws_.reserve(4096);
}

void BenchBackend::OpenDisplay(const DisplayRequest& request) {
  displayRequestedAt_ = BenchClock::now();
  Inner().OpenDisplay(request);
  displayOpenedAt_ = BenchClock::now();
}

void BenchBackend::Draw(const SpriteDraw& draw) {
  frameDraws_.push_back(draw);
  Inner().Draw(draw);
}

void BenchBackend::Clear(uint8_t r, uint8_t g, uint8_t b) {
  // A frame starts from its clear: what was drawn before belongs to no presented frame.
  frameDraws_.clear();
  clearRed_ = r;
  clearGreen_ = g;
  clearBlue_ = b;
  Inner().Clear(r, g, b);
}

void BenchBackend::Present(bool waitForSync) {
  // With the virtual clock the inner backend never waits: the virtual display refreshes at
  // floor(k · 1000 / 85).
  BenchClock::time_point start = BenchClock::now();
  Inner().Present(waitForSync && !plan_.virtualClock);
  // Summed rather than assigned, so several presents between two boundaries all count;
  // FrameBoundary zeroes it.
  presentMillis_ += std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
  if (!presented_) {
    presented_ = true;
    firstPresentAt_ = BenchClock::now();
  }
  if (!pictureShown_ && !frameDraws_.empty()) {
    pictureShown_ = true;
    firstPictureAt_ = BenchClock::now();
  }
  if (!plan_.virtualClock) return;
  if (!waitForSync) return;
  // The division gives a first guess that flooring can leave one tick short. At 11 ms, 11 * 85 /
  // 1000 + 1 is 1, whose tick is 11 again, so the loop moves on to k = 2 and the clock to 23.
  int64_t k = virtualNow_ * kRefreshHz / 1000 + 1;
  while (k * 1000 / kRefreshHz <= virtualNow_) ++k;
  virtualNow_ = k * 1000 / kRefreshHz;
}

void BenchBackend::FrameBoundary(int frame, int32_t clockWhileDrawn) {
  Inner().FrameBoundary(frame, clockWhileDrawn);
  BenchClock::time_point now = BenchClock::now();
  if (frame == 0) screenOpenedAt_ = now;
  // Both counters are read before push_back and betweenFrames, so what those allocate is not
  // charged to the frame. Frame 0 gets no record, as no earlier boundary has set its starting
  // values.
  long allocations = HeapAllocations();
  long sdlAllocations = SdlAllocationsNow();
  if (frame > 0) {
    FrameTiming record;
    record.micros = std::chrono::duration<double, std::micro>(now - frameStart_).count();
    record.allocations = allocations - allocationsAtStart_;
    record.sdlAllocations = sdlAllocations - sdlAllocationsAtStart_;
    record.clickBefore = clicked_;
    record.slept = slept_;
    record.presentMillis = presentMillis_;
    record.oversleptMillis = oversleptMillis_;
    record.presentedAt = now;
    frames_.push_back(record);
  }
  // Runs while frameDraws_ still holds the presented frame, which the callback may replay, and
  // before the quit, so the last frame gets its call too.
  if (plan_.betweenFrames) plan_.betweenFrames(frame);
  if (frame >= plan_.framesToRun) throw ProgramQuit{};

  clicked_ = false;
  slept_ = false;
  presentMillis_ = 0.0;
  oversleptMillis_ = 0.0;
  // The interval counts from the last click made, not from a fixed grid. If only synced presents
  // move the virtual clock, a 100 ms interval passes over the tick at 94 and clicks at 105, then
  // at 211.
  if (plan_.clickIntervalMs > 0 && Millis() - lastClick_ >= plan_.clickIntervalMs) {
    lastClick_ = Millis();
    int x = 400, y = 300;
    if (plan_.aim) plan_.aim(x, y);
    injected_.push_back(InputEvent{InputEvent::Kind::Motion, 0, x, y});
    injected_.push_back(InputEvent{InputEvent::Kind::ButtonDown, MOUSE_LEFT});
    injected_.push_back(InputEvent{InputEvent::Kind::ButtonUp, MOUSE_LEFT});
    // Stored as clickBefore in the next frame's record, where the allocation figures allow for one
    // allocation by the shot.
    clicked_ = true;
  }
  frameDraws_.clear();
  // Read afresh, since the callback and the queued clicks may have allocated since the readings
  // above. The time is taken last for the same reason.
  allocationsAtStart_ = HeapAllocations();
  sdlAllocationsAtStart_ = SdlAllocationsNow();
  frameStart_ = BenchClock::now();
}

long BenchBackend::SdlAllocationsNow() const {
  return plan_.sdlAllocations ? plan_.sdlAllocations() : 0;
}

int64_t BenchBackend::Millis() { return plan_.virtualClock ? virtualNow_ : Inner().Millis(); }

void BenchBackend::Sleep(int milliseconds) {
  slept_ = true;
  if (!plan_.virtualClock) {
    BenchClock::time_point start = BenchClock::now();
    Inner().Sleep(milliseconds);
    // Only the excess is added: a 5 ms request that takes 5.3 ms adds 0.3.
    oversleptMillis_ +=
        std::chrono::duration<double, std::milli>(BenchClock::now() - start).count() - milliseconds;
  } else if (milliseconds > 0) {
    virtualNow_ += milliseconds;
  }
}

bool BenchBackend::NextInputEvent(InputEvent& event) {
  // Queued clicks go out in order, motion before button, and the inner backend is asked only once
  // the queue is empty.
  if (!injected_.empty()) {
    event = injected_.front();
    injected_.pop_front();
    return true;
  }
  return Inner().NextInputEvent(event);
}
