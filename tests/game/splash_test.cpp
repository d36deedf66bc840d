// The logo splash: its alpha course by frame count, its five seconds on the wrapping clock.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <sstream>
#include <string>

#include "sim_session.h"

namespace {

std::string SevenDecimals(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7f", value);
  return text;
}

// The alpha written into a trace's draw line.
int DrawnAlpha(const std::string& draw) {
  size_t at = draw.find(" alpha ");
  return at == std::string::npos ? -1 : std::stoi(draw.substr(at + 7));
}

}  // namespace

TEST(SplashAlpha, FollowsSinglePrecisionArithmeticThroughItsTurningFrames) {
  // Frame -> alpha drawn, to seven decimals; double arithmetic would give other values (1.0 at
  // frame 100, no negative rest value at frame 300).
  const struct {
    int frame;
    const char* alpha;
    int32_t fadingOut;
  } kTurningFrames[] = {
      {1, "0.0100000", 0},    {100, "0.9999993", 0},  {101, "1.0099994", 0}, {150, "1.4999989", 0},
      {151, "1.4899989", 1},  {199, "1.0099994", 1},  {200, "0.9999994", 1}, {299, "0.0099995", 1},
      {300, "-0.0000005", 1}, {400, "-0.0000005", 1},
  };
  float alpha = 0.0f;
  int32_t fadingOut = 0;
  int frame = 0;
  for (const auto& expected : kTurningFrames) {
    while (frame < expected.frame) {
      alpha = NextSplashAlpha(alpha, fadingOut);
      ++frame;
    }
    EXPECT_EQ(SevenDecimals(alpha), expected.alpha) << "frame " << frame;
    EXPECT_EQ(fadingOut, expected.fadingOut) << "frame " << frame;
  }
}

TEST(Splash, DrawsTheFadingLogoUntilFiveSecondsHavePassedOnTheClock) {
  // Starts at 0, across 0 from below, and just far enough from the clock's largest value.
  for (int32_t clockStart : {0, -2500, INT32_MAX - 6000}) {
    SCOPED_TRACE("clock start " + std::to_string(clockStart));
    // Keys and clicks made during the splash are left for the menu.
    SimSession session("@5 key-down 27\n@6 click 1\n");
    session.StartUp();
    const int32_t start = ClockMillis();
    ShowSplash();
    EXPECT_EQ(KeyPresses(KEY_ESCAPE), 1);
    EXPECT_EQ(MouseClicks(MOUSE_LEFT), 1);

    const auto trace = session.TraceLines();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "pointer hide");
    std::vector<int> alphas;
    for (const std::string& line : trace) {
      if (line.rfind("frame ", 0) != 0) continue;
      int32_t clock = 0;
      ASSERT_EQ(std::sscanf(line.c_str(), "frame %*d clock %d", &clock), 1);
      // Each frame starts before the end; the loop test after the last one finds it reached.
      EXPECT_LT(int64_t{clock} - start, 5000) << line;
      const auto draws = FrameDraws(trace, static_cast<int>(alphas.size()) + 1);
      ASSERT_EQ(draws.size(), 1u) << line;
      EXPECT_TRUE(draws[0].starts_with(DrawOf(pictures::kLogo) + "400 300 0 blend 3 alpha "))
          << draws[0];
      EXPECT_TRUE(draws[0].ends_with(" rot 0 scale 1 1")) << draws[0];
      alphas.push_back(DrawnAlpha(draws[0]));
    }
    EXPECT_GE(session.Backend().Now() - start, 5000);
    ASSERT_GT(alphas.size(), 400u);
    // trunc(alpha * 255) with alpha clamped to [0, 1], at the fade's turning frames.
    for (auto [frame, drawn] : {std::pair{1, 2},
                                {100, 254},
                                {101, 255},
                                {150, 255},
                                {199, 255},
                                {200, 254},
                                {299, 2},
                                {300, 0}}) {
      EXPECT_EQ(alphas[frame - 1], drawn) << "frame " << frame;
    }
    EXPECT_EQ(alphas.back(), 0);
  }
}

TEST(Splash, StartingWithinFiveSecondsOfTheLargestClockValueEndsAtOnce) {
  SimSession session("", INT32_MAX - 4990);
  session.StartUp();
  ASSERT_GT(ClockMillis(), INT32_MAX - 5000);
  ShowSplash();
  EXPECT_EQ(session.TraceLines(), std::vector<std::string>{"pointer hide"});
}

// A display whose refreshes come every 12 ms: within the 85 Hz tolerance, so presents wait for
// them, but 5000 ms after a refresh falls between two refreshes.
class TwelveMillisecondDisplay : public SimBackend {
 public:
  using SimBackend::SimBackend;
  void Present(bool waitForSync) override {
    if (waitForSync) Sleep(12);
  }
};

// Opens the display on that backend and returns the clock reading when the splash would start.
int32_t OpenOnTwelveMillisecondDisplay(TwelveMillisecondDisplay& display) {
  InstallBackend(&display);
  game = GameState{};
  LoadPicturesAndOpenDisplay();
  return ClockMillis();
}

TEST(Splash, EndsAfterFiveSecondsWhenTheClockWrapsJustBeforeItsEndTime) {
  // The end time falls 3 ms short of the largest clock value; the frames jump from 8 ms before
  // it to past the largest value, where the clock wraps to the smallest values, all below it.
  TwelveMillisecondDisplay measure(SimOptions{});
  const int32_t opening = OpenOnTwelveMillisecondDisplay(measure);

  SimOptions options;
  options.clockStart = INT32_MAX - 3 - 5000 - opening;
  options.maxFrames = 1000;  // instead of hanging if the splash never ends
  std::ostringstream trace;
  options.trace = &trace;
  TwelveMillisecondDisplay display(options);
  ASSERT_EQ(int64_t{OpenOnTwelveMillisecondDisplay(display)} + 5000, int64_t{INT32_MAX} - 3);
  ASSERT_NO_THROW(ShowSplash());
  EXPECT_LT(ClockMillis(), 0);            // it did wrap
  EXPECT_EQ(display.FramesShown(), 417);  // 5000 ms of 12 ms frames, the last one begun at 4992
}
