// Frame pacing by the clock, where the display gives no vertical sync.
#include "core/software_pacer.h"

void SoftwarePacer::Start(int64_t now, int hz) {
  start_ = now;
  accumulated_ = 0;
  hz_ = hz > 0 ? hz : 85;
}

int SoftwarePacer::DelayBeforePresent(int64_t now) {
  int64_t elapsed = now - start_;
  accumulated_ += 1000;
  int64_t wait = accumulated_ / hz_ - elapsed;
  if (wait > 0 && wait < 1000) return static_cast<int>(wait);
  accumulated_ = elapsed * hz_;
  return 0;
}
