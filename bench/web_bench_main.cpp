// cloudpop-web-bench: level 5 in the browser, drawn by the web backend onto the page's canvas
// (tools/web builds it with the page around it; tests/web/web_figures.py runs it in headless
// Chromium). Its figures go to the browser console as "figure NAME VALUE" lines.
#include <emscripten.h>

#include "bench_backend.h"
#include "figures.h"
#include "level_five.h"
#include "web/web_backend.h"

namespace {

// The canvas records draws and rasterises them when the browser next shows the page, skipping
// frames that were covered before they were shown. Reading one pixel back at each present makes
// every frame's rasterisation part of its own measured time, as it is for SDL's renderer.
EM_JS(void, cloudpop_bench_finish_drawing, (),
      { Module.canvas.getContext("2d").getImageData(0, 0, 1, 1); });

class RasterisingWebBackend : public WebBackend {
 public:
  void Present(bool waitForSync) override {
    cloudpop_bench_finish_drawing();
    WebBackend::Present(waitForSync);
  }
};

}  // namespace

int main() {
  RasterisingWebBackend web;
  BenchPlan plan;
  plan.framesToRun = 1 + kRiseFrames + 1000;
  plan.aim = AimAtBalloon;
  BenchBackend bench(web, plan);
  PlayLevelFive(bench);
  std::vector<double> micros = Micros(Measured(bench));
  Figure("web_frame_us_median", Median(micros));
  Figure("web_frame_us_p99", Percentile(micros, 0.99));
  return 0;
}
