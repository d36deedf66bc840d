// The trace of a run, in the simulation harness's record format: every draw, frame, web link,
// console line and pointer change the game makes, then how the run ended. The simulated backend
// and the real game's --trace write it through this one writer, so that their traces can be
// compared byte for byte.
#pragma once

#include <iosfwd>

#include "core/forwarding_backend.h"

// Thrown when the trace can no longer be written: the run ends there rather than playing on with
// nothing kept.
struct TraceUnwritable {};

// When the records reach the file: as the stream's buffer fills (the harness's thousands of
// frames a second), or at each frame's end (the real game's, so that a run killed or a disk that
// fills loses no frame already shown, and a failed write ends the run at the next frame).
enum class TraceFlush { WhenBufferFull, EachFrame };

class TraceWriter {
 public:
  // Writes nothing when `out` is null; `draws` false leaves the draw records out; without
  // `readProgress` the frame records show score 0 and level 0.
  TraceWriter(std::ostream* out, bool draws, GameProgress (*readProgress)(),
              TraceFlush flush = TraceFlush::WhenBufferFull);

  void Draw(const SpriteDraw& draw);
  // Frame 0, the display's opening, is no frame the game showed and has no record. Throws
  // TraceUnwritable once a write has failed: the run ends at the next frame.
  void Frame(int frame, int32_t clockWhileDrawn);
  void Pointer(bool visible);
  void Url(const char* url);
  void Console(const char* text);
  // The last record: `end CODE` when the game ended by itself or was asked to close, `stopped`
  // when the run was cut short.
  void End(int code);
  void Stopped();

 private:
  std::ostream* out_;
  bool draws_;
  GameProgress (*readProgress_)();
  TraceFlush flush_;
};

// The trace of a run on another backend: each record is written before the call goes on, so a
// frame's record comes before anything the frame's end brings (a close request, a stop).
class TraceBackend : public ForwardingBackend {
 public:
  TraceBackend(Backend& inner, TraceWriter& writer) : ForwardingBackend(inner), writer_(writer) {}

  void Draw(const SpriteDraw& draw) override;
  void FrameBoundary(int frame, int32_t clockWhileDrawn) override;
  void SetPointerVisible(bool visible) override;
  void OpenUrl(const char* url) override;
  void WriteConsoleLine(const char* text) override;

 private:
  TraceWriter& writer_;
};
