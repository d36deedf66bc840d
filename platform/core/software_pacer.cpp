// Frame pacing by the clock, where the display gives no vertical sync.
#include "core/software_pacer.h"

#include <algorithm>
#include <limits>

int64_t MillisBetween(int64_t earlier, int64_t later) {
  if (later <= earlier) return 0;
  uint64_t since = static_cast<uint64_t>(later) - static_cast<uint64_t>(earlier);
  return static_cast<int64_t>(std::min<uint64_t>(since, std::numeric_limits<int64_t>::max()));
}

void SoftwarePacer::Start(int64_t now, int hz) {
  start_ = now;
  accumulated_ = 0;
  hz_ = hz > 0 ? hz : 85;
}

int SoftwarePacer::DelayBeforePresent(int64_t now) {
  int64_t elapsed = MillisBetween(start_, now);
  accumulated_ += 1000;
  int64_t wait = accumulated_ / hz_ - elapsed;
  if (wait > 0 && wait < 1000) return static_cast<int>(wait);
  // Late: the schedule starts again from this frame.
  start_ = now;
  accumulated_ = 0;
  return 0;
}
