// The browser backend. Everything the browser does lives in web_library.js; this side turns the
// seam's calls into calls of those functions.
#include "web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "core/message_text.h"
#include "platform.h"
#include "sessions/run_files.h"

extern "C" {
// web_library.js
int cloudpop_web_open_display(const char* title, int width, int height);
void cloudpop_web_input_kinds(int keyDown, int keyUp, int buttonDown, int buttonUp, int motion,
                              int focusLost, int focusGained);
int cloudpop_web_create_texture(const uint8_t* rgba, int width, int height, int filtered);
void cloudpop_web_update_texture(int texture, const uint8_t* rgba, int width, int height);
void cloudpop_web_draw(int texture, int srcX, int srcY, int width, int height, float x, float y,
                       float handleX, float handleY, int alpha255, float rotation, float scaleX,
                       float scaleY);
void cloudpop_web_clear(int r, int g, int b);
void cloudpop_web_presented();
void cloudpop_web_yield(int milliseconds);  // asynchronous: unwinds to the browser
void cloudpop_web_wait_for_frame();         // asynchronous
int cloudpop_web_next_event(int* kind, int* code, int* x, int* y);
int cloudpop_web_read_pads(float* controls, int most);
void cloudpop_web_pointer_visible(int visible);
void cloudpop_web_offer_pause(int offered);
void cloudpop_web_level_escaped();
void cloudpop_web_open_url(const char* url);
void cloudpop_web_console_line(const char* text);
void cloudpop_web_ended(int exitCode, const char* reason);
int cloudpop_web_replay_given(char* name, int size);
void cloudpop_web_progress(int frame, int score, int level);
}

WebBackend::WebBackend() {
  using Kind = InputEvent::Kind;
  cloudpop_web_input_kinds(static_cast<int>(Kind::KeyDown), static_cast<int>(Kind::KeyUp),
                           static_cast<int>(Kind::ButtonDown), static_cast<int>(Kind::ButtonUp),
                           static_cast<int>(Kind::Motion), static_cast<int>(Kind::FocusLost),
                           static_cast<int>(Kind::FocusGained));
}

void WebBackend::OpenDisplay(const DisplayRequest& request) {
  pads_.SetPicture(request.width, request.height);
  // Full screen is the player's choice (the page's button or Alt+Enter): browsers allow it only
  // from a click or a key press, never from a program.
  if (cloudpop_web_open_display(request.title, request.width, request.height) == 0) {
    throw DisplayError("the browser gives the page no 2D canvas");
  }
}

int WebBackend::CreateTexture(const Picture& picture, bool filtered) {
  return cloudpop_web_create_texture(picture.rgba.data(), picture.width, picture.height,
                                     filtered ? 1 : 0);
}

void WebBackend::UpdateTexture(int texture, const Picture& picture) {
  cloudpop_web_update_texture(texture, picture.rgba.data(), picture.width, picture.height);
}

void WebBackend::Draw(const SpriteDraw& draw) {
  const DrawState& state = draw.state;
  // The mask blend's texture already holds only opaque and clear texels.
  int alpha = state.blend == BLEND_MASK ? 255 : state.alpha255;
  cloudpop_web_draw(draw.texture, draw.srcX, draw.srcY, draw.width, draw.height, draw.x, draw.y,
                    draw.handleX, draw.handleY, alpha, state.rotation, state.scaleX, state.scaleY);
}

void WebBackend::Clear(uint8_t r, uint8_t g, uint8_t b) { cloudpop_web_clear(r, g, b); }

void WebBackend::Present(bool waitForSync) {
  cloudpop_web_presented();
  const bool offered = escapeCounted_ && !pointerVisible_;
  if (offered != pauseOffered_) cloudpop_web_offer_pause(offered ? 1 : 0);
  pauseOffered_ = offered;
  escapeCounted_ = false;
  // The canvas shows what was drawn once control is back with the browser. A frame whose pacing
  // slept has handed it back already; a late one still must, or the page would freeze.
  if (waitForSync) {
    cloudpop_web_wait_for_frame();
  } else if (!yieldedSincePresent_) {
    cloudpop_web_yield(0);
  }
  yieldedSincePresent_ = false;
}

void WebBackend::FrameBoundary(int, int32_t) {}

int64_t WebBackend::Millis() { return static_cast<int64_t>(emscripten_get_now()); }

void WebBackend::Sleep(int milliseconds) {
  cloudpop_web_yield(milliseconds);
  yieldedSincePresent_ = true;
}

namespace {

// What cloudpop_web_read_pads gives for each pad, and the bits of its mask of buttons.
constexpr int kPadsRead = 8;
enum PadField { kIndex, kLeftX, kLeftY, kRightX, kRightY, kRightTrigger, kButtons, kPadFields };
enum PadButtonBit { kA, kB, kBack, kStart, kUp, kDown, kLeft, kRight };

bool Bit(float mask, PadButtonBit bit) { return (static_cast<int>(mask) >> bit & 1) != 0; }

}  // namespace

void WebBackend::ReadPads() {
  int64_t now = Millis();
  if (now == lastPadRead_) return;
  lastPadRead_ = now;
  float read[kPadsRead * kPadFields];
  int count = cloudpop_web_read_pads(read, kPadsRead);
  std::vector<int> seen;
  for (int i = 0; i < count; ++i) {
    const float* pad = read + i * kPadFields;
    float mask = pad[kButtons];
    PadControls controls{.leftX = pad[kLeftX],
                         .leftY = pad[kLeftY],
                         .rightX = pad[kRightX],
                         .rightY = pad[kRightY],
                         .rightTrigger = pad[kRightTrigger],
                         .a = Bit(mask, kA),
                         .b = Bit(mask, kB),
                         .back = Bit(mask, kBack),
                         .start = Bit(mask, kStart),
                         .up = Bit(mask, kUp),
                         .down = Bit(mask, kDown),
                         .left = Bit(mask, kLeft),
                         .right = Bit(mask, kRight)};
    int index = static_cast<int>(pad[kIndex]);
    pads_.Update(index, controls, now, padEvents_);
    seen.push_back(index);
  }
  // A pad gone from the browser's list lets go of whatever it held.
  for (int index : padsSeen_) {
    if (std::find(seen.begin(), seen.end(), index) == seen.end()) pads_.Remove(index, padEvents_);
  }
  padsSeen_ = seen;
  int x = 0, y = 0;
  if (pads_.StepPointer(now, x, y))
    padEvents_.push_back(InputEvent{InputEvent::Kind::Motion, 0, x, y});
}

bool WebBackend::NextInputEvent(InputEvent& event) {
  int kind = 0;
  if (nextPadEvent_ == padEvents_.size() &&
      cloudpop_web_next_event(&kind, &event.code, &event.x, &event.y) != 0) {
    event.kind = static_cast<InputEvent::Kind>(kind);
    // The pads go on from where the mouse or a finger put the pointer.
    if (event.kind == InputEvent::Kind::Motion) pads_.PointerAt(event.x, event.y);
    return true;
  }
  if (nextPadEvent_ == padEvents_.size()) {
    padEvents_.clear();
    nextPadEvent_ = 0;
    ReadPads();
    if (padEvents_.empty()) return false;
  }
  event = padEvents_[nextPadEvent_++];
  return true;
}

void WebBackend::SetPointerVisible(bool visible) {
  pointerVisible_ = visible;
  cloudpop_web_pointer_visible(visible ? 1 : 0);
}

void WebBackend::KeyPressesCounted(int key, int presses) {
  if (key != KEY_ESCAPE) return;
  escapeCounted_ = true;
  // The game takes an Escape in a level, where it pauses: the page then shows the pause screen's
  // bar. Told here, as the game takes it, the page cannot mistake the frame it lands in.
  if (presses > 0 && !pointerVisible_) cloudpop_web_level_escaped();
}

void WebBackend::OpenUrl(const char* url) { cloudpop_web_open_url(url); }

void WebBackend::WriteConsoleLine(const char* text) { cloudpop_web_console_line(text); }

namespace {

// Every session played in the page is recorded in its memory (Emscripten's files), for the page
// to save. Bounded at eight times a whole game's recording (about 1 MB).
constexpr char kSessionRecording[] = "/session.cloudpop";
constexpr uintmax_t kMostRecordingBytes = 8 << 20;
// The longest name of a recording given to replay, its end included.
constexpr int kMostReplayName = 256;

// The run's files while it goes on, for the page's save.
RunFiles* sessionFiles = nullptr;

// Tells the page each frame's score and level, as the trace would show them.
class ProgressShown : public ForwardingBackend {
 public:
  ProgressShown(Backend& inner, GameProgress (*readProgress)())
      : ForwardingBackend(inner), readProgress_(readProgress) {}

  void FrameBoundary(int frame, int32_t clockWhileDrawn) override {
    // Frame 0 ends as the display opens, before any is shown: no frame of the trace.
    if (frame > 0) {
      GameProgress progress = readProgress_ != nullptr ? readProgress_() : GameProgress{0, 0};
      cloudpop_web_progress(frame, progress.score, progress.level);
    }
    ForwardingBackend::FrameBoundary(frame, clockWhileDrawn);
  }

 private:
  GameProgress (*readProgress_)();
};

}  // namespace

// The page's save: the recording so far, written out into its file.
extern "C" EMSCRIPTEN_KEEPALIVE void cloudpop_web_flush_recording() {
  if (sessionFiles != nullptr) sessionFiles->FlushRecording();
}

// A recording the page hands in (a file dropped on it, or opened) is replayed as --replay does:
// its clock and input drive the game, the player's own do not, and its links stay closed.
// Otherwise the session is recorded.
int RunProgram(int, char**, int (*startGame)(), GameProgress (*readProgress)()) {
  SetProgramName("cloudpop");
  WebBackend backend;
  char replayName[kMostReplayName];
  RunFilePaths paths;
  if (cloudpop_web_replay_given(replayName, kMostReplayName) != 0) {
    paths.replay = replayName;
  } else {
    paths.record = kSessionRecording;
    paths.mostRecordBytes = kMostRecordingBytes;
  }
  RunFiles files;
  if (int refused = files.Open(paths); refused != 0) {
    cloudpop_web_ended(refused, "");
    return refused;
  }
  WithoutLinks withoutLinks(backend);
  ProgressShown shown(paths.replay != nullptr ? static_cast<Backend&>(withoutLinks) : backend,
                      readProgress);
  int exitCode = 0;
  sessionFiles = &files;
  try {
    exitCode = files.Play(shown, true, readProgress,
                          [&](Backend& top) { return RunGame(top, startGame); });
  } catch (const DisplayError& failure) {
    sessionFiles = nullptr;
    exitCode = WriteDisplayFailure(failure.what());
    cloudpop_web_ended(exitCode, failure.what());
    return exitCode;
  }
  sessionFiles = nullptr;
  // The page then offers to play again, and to save the recording.
  cloudpop_web_ended(exitCode, "");
  return exitCode;
}
