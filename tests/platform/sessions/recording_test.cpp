// The recorder and the replayer on a backend whose clock and input the test sets.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/forwarding_backend.h"
#include "sessions/recorder.h"
#include "sessions/recording_format.h"
#include "sessions/replayer.h"
#include "sim/sim_backend.h"

namespace {

// A clock that moves only when told to (or by a sleep), and a queue of pending input.
class SetClock : public ForwardingBackend {
 public:
  SetClock() : ForwardingBackend(sim_) {}
  int64_t now = 1000;
  std::deque<InputEvent> pending;
  bool presentCanWait = true;

  int64_t Millis() override { return now; }
  bool PresentCanWait() override { return presentCanWait; }
  void Sleep(int milliseconds) override { now += milliseconds; }
  bool NextInputEvent(InputEvent& event) override {
    if (pending.empty()) return false;
    event = pending.front();
    pending.pop_front();
    return true;
  }

 private:
  SimBackend sim_{SimOptions{}};
};

std::string TempPath(const char* name) {
  return testing::TempDir() + name +
         std::to_string(::testing::UnitTest::GetInstance()->random_seed());
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the backend answered to one call, as text.
std::string Call(Backend& backend, int what, int& frame) {
  InputEvent event;
  switch (what) {
    case 0:
      return "clock " + std::to_string(backend.Millis());
    case 1:
      if (!backend.NextInputEvent(event)) return "none";
      return "input " + std::to_string(static_cast<int>(event.kind)) + " " +
             std::to_string(event.code) + " " + std::to_string(event.x) + " " +
             std::to_string(event.y);
    default:
      backend.FrameBoundary(frame, 0);
      return "frame " + std::to_string(frame++);
  }
}

TEST(Recording, ReplayHandsBackEveryClockReadingAndInputEventAtTheSameCall) {
  // Runs of equal readings, empty queries between events and between readings, frames: in the
  // mixes a game makes of them.
  std::mt19937 random(7);
  std::vector<int> calls;
  std::vector<std::string> answers;
  const std::string path = TempPath("round_trip");
  {
    SetClock inner;
    Recorder recorder(inner, path);
    recorder.OpenDisplay({});
    int frame = 0;
    for (int i = 0; i < 20000; ++i) {
      if (random() % 3 == 0) inner.now += random() % 4 == 0 ? 0 : random() % 20;
      if (random() % 20 == 0) {
        InputEvent event{static_cast<InputEvent::Kind>(random() % 7),
                         static_cast<int>(random() % 256), static_cast<int>(random() % 800),
                         static_cast<int>(random() % 600)};
        // Each kind carries only its own fields, as the backends make them.
        if (event.kind != InputEvent::Kind::Motion) event.x = event.y = 0;
        if (event.kind >= InputEvent::Kind::Motion) event.code = 0;
        inner.pending.push_back(event);
      }
      int what = random() % 10 < 4 ? 0 : random() % 10 < 8 ? 1 : 2;
      calls.push_back(what);
      answers.push_back(Call(recorder, what, frame));
    }
    recorder.Finish();
  }
  std::ifstream in(path, std::ios::binary);
  RecordingReader recording(in, path);
  SetClock inner;
  inner.now = -5;  // the replay's own clock is not the recording's
  Replayer replayer(inner, recording, false);
  int frame = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    ASSERT_EQ(Call(replayer, calls[i], frame), answers[i]) << "call " << i;
  }
  std::remove(path.c_str());
}

// Whether a present could wait for the display, asked once as the display opens, is answered in the
// replay as the recorded run found it, whatever the replaying display can do: the clock readings
// of a vertical sync test follow only where the recorded run made one.
TEST(Recording, ReplayAnswersWhetherAPresentCanWaitAsTheRecordedRunFoundIt) {
  for (bool recordedCanWait : {true, false}) {
    SCOPED_TRACE(recordedCanWait ? "recorded where it could" : "recorded where it could not");
    const std::string path = TempPath("present_wait");
    auto calls = [](Backend& backend, SetClock& clock) {
      std::vector<std::string> answers;
      for (int i = 0; i < 2; ++i) answers.push_back(std::to_string(backend.Millis()));
      InputEvent event;
      answers.push_back(backend.NextInputEvent(event) ? "input" : "none");
      answers.push_back(backend.PresentCanWait() ? "waits" : "cannot wait");
      // Readings of the same clock value after the answer, then the test's or the frame's.
      for (int i = 0; i < 3; ++i) answers.push_back(std::to_string(backend.Millis()));
      clock.now += 11;
      answers.push_back(std::to_string(backend.Millis()));
      backend.FrameBoundary(0, 0);
      return answers;
    };
    std::vector<std::string> recorded;
    {
      SetClock inner;
      inner.presentCanWait = recordedCanWait;
      Recorder recorder(inner, path);
      recorder.OpenDisplay({});
      recorded = calls(recorder, inner);
      recorder.Finish();
    }
    const std::string text = FileText(path);
    EXPECT_EQ(text.find("\nunsynced\n") != std::string::npos, !recordedCanWait);
    // Only a recording holding `unsynced` needs the version that has it.
    EXPECT_EQ(text.substr(0, text.find('\n')),
              recordedCanWait ? "cloudpop-recording 1" : "cloudpop-recording 2");
    std::ifstream in(path, std::ios::binary);
    RecordingReader recording(in, path);
    SetClock inner;
    inner.presentCanWait = !recordedCanWait;  // the replaying display can do the other
    Replayer replayer(inner, recording, false);
    EXPECT_EQ(calls(replayer, inner), recorded);
    std::remove(path.c_str());
  }
}

TEST(Recording, ReachesTheFileAtLeastOnceASecondAndWhole) {
  const std::string path = TempPath("flushed");
  SetClock inner;
  auto recorder = std::make_unique<Recorder>(inner, path);
  recorder->OpenDisplay({});
  const size_t header = FileText(path).size();
  int frame = 0;
  // Frames 11 ms apart: nothing but the header on disk for the first second.
  for (; inner.now < 1000 + 990; inner.now += 11) Call(*recorder, 2, frame);
  EXPECT_EQ(FileText(path).size(), header);
  inner.now += 11;
  Call(*recorder, 2, frame);
  std::string text = FileText(path);
  EXPECT_NE(text.find("\nframe " + std::to_string(frame - 1) + "\n"), std::string::npos) << text;
  // The rest at the end, after the last frame.
  Call(*recorder, 2, frame);
  recorder->Finish();
  recorder.reset();
  text = FileText(path);
  const std::string last = "\nframe " + std::to_string(frame - 1) + "\nend\n";
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
  std::remove(path.c_str());
}

TEST(Recording, ReplayInTheWindowKeepsTheRecordedPace) {
  std::istringstream text(
      "cloudpop-recording 1\ngame 1.0\nhome-page a\ngame-page b\nclock 500 2\nclock 750\n");
  RecordingReader recording(text, "paced");
  SetClock inner;
  Replayer replayer(inner, recording, true);
  const int64_t start = inner.now;
  EXPECT_EQ(replayer.Millis(), 500);
  EXPECT_EQ(replayer.Millis(), 500);
  EXPECT_EQ(inner.now, start);
  EXPECT_EQ(replayer.Millis(), 750);
  EXPECT_EQ(inner.now, start + 250);  // waited for the recorded quarter second
  EXPECT_THROW(replayer.Millis(), RunStopped);
}

TEST(Recording, ReplayInTheWindowWaitsASecondAtMostForAGapInTheClock) {
  struct Gap {
    const char* name;
    const char* readings;  // the clock records: a start, then the gap's other side
    int64_t after;
  };
  const Gap gaps[] = {
      {"30 s", "clock 500\nclock 30500\n", 30500},
      {"an hour", "clock 500\nclock 3600500\n", 3600500},
      {"to the 64-bit limit", "clock -9223372036854775807\nclock 9223372036854775807\n", INT64_MAX},
  };
  for (const Gap& gap : gaps) {
    std::istringstream text(
        std::string("cloudpop-recording 1\ngame 1.0\nhome-page a\ngame-page b\n") + gap.readings);
    RecordingReader recording(text, "gap");
    SetClock inner;
    Replayer replayer(inner, recording, true);
    replayer.Millis();
    const int64_t start = inner.now;
    EXPECT_EQ(replayer.Millis(), gap.after) << gap.name;  // the trace keeps the recorded clock
    EXPECT_GE(inner.now - start, 900) << gap.name;
    EXPECT_LE(inner.now - start, 1000) << gap.name;
  }
}

TEST(Recording, CloseRequestEndsAReplayWaitingForItsClock) {
  std::istringstream text(
      "cloudpop-recording 1\ngame 1.0\nhome-page a\ngame-page b\nclock 0\nclock 800\n");
  RecordingReader recording(text, "waiting");
  // A clock whose close request comes 100 ms into the wait.
  struct ClosedWhileWaiting : SetClock {
    int64_t closeAt = 0;
    bool NextInputEvent(InputEvent& event) override {
      if (now < closeAt) return false;
      event = InputEvent{InputEvent::Kind::Quit};
      return true;
    }
  } inner;
  Replayer replayer(inner, recording, true);
  replayer.Millis();
  inner.closeAt = inner.now + 100;
  const int64_t start = inner.now;
  EXPECT_THROW(replayer.Millis(), ProgramQuit);
  EXPECT_LE(inner.now - start, 100 + 20);  // within a wait's slice
}

// A recording with a bound stops at it, said once, holding whole records only, and replays up to
// where it stopped.
TEST(Recording, StopsWholeAtItsBound) {
  constexpr uintmax_t kBound = 700;
  const std::string path = TempPath("bounded");
  testing::internal::CaptureStderr();
  {
    SetClock inner;
    Recorder recorder(inner, path, kBound);
    recorder.OpenDisplay({});
    int frame = 0;
    for (int i = 0; i < 400; ++i) {
      inner.now += 3;
      Call(recorder, 0, frame);
      Call(recorder, 2, frame);
    }
    recorder.Finish();
  }
  std::string said = testing::internal::GetCapturedStderr();
  std::string text = FileText(path);
  EXPECT_LE(text.size(), kBound);
  EXPECT_GT(text.size(), kBound - 30) << "the records that fit are kept";
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find("\nend\n"), std::string::npos);
  EXPECT_NE(said.find("File too large; recording stopped"), std::string::npos) << said;
  EXPECT_EQ(said.find("recording stopped"), said.rfind("recording stopped")) << said;
  std::ifstream in(path, std::ios::binary);
  RecordingReader recording(in, path);
  SetClock replayed;
  Replayer replayer(replayed, recording, false);
  int frame = 0;
  EXPECT_THROW(
      for (int i = 0; i < 400; ++i) {
        Call(replayer, 0, frame);
        Call(replayer, 2, frame);
      },
      RunStopped);
  EXPECT_GT(frame, 20);
  std::remove(path.c_str());
}

// A present that waits for the display, as the recorded run's did: in the window the recorded
// clock sets the pace, so the display's own sync (SDL's software renderer fakes one of 60 Hz,
// slower than the game's 85) is not waited for as well; the harness passes it on as asked.
TEST(Replaying, InTheWindowAPresentNeverWaitsForTheDisplayToo) {
  const std::string path = TempPath("paced");
  {
    SetClock inner;
    Recorder recorder(inner, path);
    recorder.OpenDisplay({});
    int frame = 0;
    for (int i = 0; i < 3; ++i) {
      inner.now += 11;
      Call(recorder, 0, frame);
      Call(recorder, 2, frame);
    }
    recorder.Finish();
  }
  for (bool pace : {true, false}) {
    SCOPED_TRACE(pace ? "in the window" : "in the harness");
    class Presents : public SetClock {
     public:
      void Present(bool waitForSync) override { waited += waitForSync ? 1 : 0; }
      int waited = 0;
    } inner;
    std::ifstream in(path, std::ios::binary);
    RecordingReader recording(in, path);
    Replayer replayer(inner, recording, pace);
    int frame = 0;
    for (int i = 0; i < 3; ++i) {
      Call(replayer, 0, frame);
      replayer.Present(true);
      Call(replayer, 2, frame);
    }
    EXPECT_EQ(inner.waited, pace ? 0 : 3);
  }
  std::remove(path.c_str());
}

// A recording whose clock never moves keeps the display's refresh test presenting without ending a
// frame: the replay stops it at the line of that clock, by a count of presents in the harness and,
// in the window, by the real time gone by well before that count.
TEST(Replaying, StopsARecordingThatKeepsTheGamePresentingWithoutEndingAFrame) {
  struct Held {
    const char* name;
    bool pace;
    int64_t msEachPresent;  // the real time each present takes
    int presents;           // the presents up to the one that stops it
  };
  const Held rows[] = {
      {"in the harness", false, 0, 100000 + 1},
      // The first present starts the three seconds; the one past them stops it.
      {"in the window", true, 40, 3000 / 40 + 2},
  };
  for (const Held& row : rows) {
    SCOPED_TRACE(row.name);
    std::istringstream text(
        "cloudpop-recording 1\ngame 1.0\nhome-page a\ngame-page b\nclock 0 1000000\n");
    RecordingReader recording(text, "held");
    class Presents : public SetClock {
     public:
      explicit Presents(int64_t msEach) : msEach_(msEach) {}
      void Present(bool) override { now += msEach_; }

     private:
      int64_t msEach_;
    } inner(row.msEachPresent);
    Replayer replayer(inner, recording, row.pace);
    int presents = 0;
    try {
      for (;;) {
        replayer.Millis();
        ++presents;
        replayer.Present(true);
      }
    } catch (const RecordingError& error) {
      EXPECT_STREQ(
          error.what(),
          "\"held\":5: the recorded clock keeps the game presenting without ending a frame");
    } catch (const RunStopped&) {
      ADD_FAILURE() << "the replay ran through the recording's clock";
    }
    EXPECT_EQ(presents, row.presents);
  }
}

// A recorder may outlive the backend it stood over (the program's entry ends the backend first):
// what it holds still reaches the file, and nothing of the backend is asked for then.
TEST(Recording, WritesOutWhatItHoldsAfterItsBackendIsGone) {
  const std::string path = TempPath("outlived");
  auto inner = std::make_unique<SetClock>();
  auto recorder = std::make_unique<Recorder>(*inner, path);
  recorder->OpenDisplay({});
  int frame = 0;
  inner->now += 5;
  Call(*recorder, 0, frame);
  inner.reset();
  recorder.reset();
  const std::string text = FileText(path);
  EXPECT_NE(text.find("\nclock 1005\n"), std::string::npos) << text;
  std::remove(path.c_str());
}

// A run that ends before its display opens (no display, a bad script) makes no file and says
// nothing of the recording, though its end writes out what the recorder holds.
TEST(Recording, EndedBeforeTheDisplayOpensLeavesNoFileAndSaysNothing) {
  const std::string path = TempPath("never_opened");
  testing::internal::CaptureStderr();
  {
    SetClock inner;
    Recorder recorder(inner, path);
    inner.pending.push_back(InputEvent{InputEvent::Kind::Quit});
    int frame = 0;
    Call(recorder, 0, frame);
    Call(recorder, 1, frame);
    recorder.Flush();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(std::ifstream(path).is_open());
}

}  // namespace
