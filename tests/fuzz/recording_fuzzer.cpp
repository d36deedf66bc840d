// Recordings from strangers: the input is a recording's bytes, replayed by a game that asks for
// whatever the recording has next, so that every record is reached. A bad file ends in a
// RecordingError, a good one in a replay's own endings; nothing else may happen, however the file
// is made.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "sessions/recording_format.h"
#include "sessions/replayer.h"
#include "sim/sim_backend.h"

namespace {

// More steps than the fuzzer's largest input has records; a count of readings is taken one
// reading a step, and the bound keeps a huge count from taking the run's time.
constexpr int kMostSteps = 20000;

// One call of the game's, the one the next record answers.
void AskForNext(Backend& game, const RecordedItem& next) {
  InputEvent event{InputEvent::Kind::Motion};
  switch (next.kind) {
    case RecordedItem::Kind::Clock:
      game.Millis();
      break;
    case RecordedItem::Kind::Frame:
      game.FrameBoundary(static_cast<int>(next.value), 0);
      break;
    case RecordedItem::Kind::Unsynced:
      game.PresentCanWait();
      break;
    case RecordedItem::Kind::Close:
    case RecordedItem::Kind::Queries:
    case RecordedItem::Kind::Input:
    case RecordedItem::Kind::End:
      game.NextInputEvent(event);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    RecordingReader recording(in, "fuzz.cloudpop");
    SimBackend inner{SimOptions{}};
    Replayer game(inner, recording, false);
    for (int step = 0; step < kMostSteps; ++step) {
      const RecordedItem* next = recording.Peek();
      if (next == nullptr) break;
      AskForNext(game, *next);
    }
  } catch (const RecordingError&) {
  } catch (const RunStopped&) {
  } catch (const ProgramQuit&) {
  }
  return 0;
}
