// Frame pacing by the clock, where the display gives no vertical sync.
#pragma once

#include <cstdint>

// The milliseconds from `earlier` to `later`, a clock's two readings: 0 when `later` is not
// later, and at most INT64_MAX, whatever the readings (a recording's may lie at the 64-bit limits).
int64_t MillisBetween(int64_t earlier, int64_t later);

// Software frame pacing at `hz` frames a second. Late frames are not made up: after a late frame
// the schedule starts again from that frame.
class SoftwarePacer {
 public:
  void Start(int64_t now, int hz);
  // Milliseconds to sleep before presenting at `now` (0: present at once).
  int DelayBeforePresent(int64_t now);

 private:
  int64_t start_ = 0;
  int64_t accumulated_ = 0;  // 1000 per frame, in units of 1/hz ms
  int hz_ = 85;
};
