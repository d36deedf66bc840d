/*
 * Turns a run's draws, frame ends, pointer changes, links and console text into a text trace.
 * TraceWriter formats each record onto the stream it was given, and writes nothing when that
 * stream is null. TraceBackend sits over another backend: the calls it overrides here go to its
 * writer first, then on to the inner backend unchanged.
 */
#include "trace.h"

#include <charconv>
#include <ostream>
#include <string>

namespace {

// The shortest text that reads back as the same float, the same on every system.
std::string FloatText(float value) {
  // A sign, nine digits, a point and an exponent like e-38 come to 15 characters, so the shortest
  // form of a float fits.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars adds no terminating zero, so result.ptr marks the end: 0.5f gives three characters.
  return std::string(buffer, result.ptr);
}

}  // namespace

TraceWriter::TraceWriter(std::ostream* out, bool draws, GameProgress (*readProgress)())
    : out_(out), draws_(draws), readProgress_(readProgress) {}

void TraceWriter::Draw(const SpriteDraw& draw) {
  if (!draws_ || out_ == nullptr) return;
  *out_ << "draw " << draw.imageName << ' ' << FloatText(draw.x) << ' ' << FloatText(draw.y) << ' '
        << draw.cell << " blend " << draw.state.blend << " alpha " << int{draw.state.alpha255}
        << " rot " << FloatText(draw.state.rotation) << " scale " << FloatText(draw.state.scaleX)
        << ' ' << FloatText(draw.state.scaleY) << '\n';
}

void TraceWriter::Frame(int frame, int32_t clockWhileDrawn) {
  if (frame <= 0 || out_ == nullptr) return;
  GameProgress progress{0, 0};
  // Without a reader the record keeps its shape, ending in "score 0 level 0".
  if (readProgress_ != nullptr) progress = readProgress_();
  *out_ << "frame " << frame << " clock " << clockWhileDrawn << " score " << progress.score
        << " level " << progress.level << '\n';
}

void TraceWriter::Pointer(bool visible) {
  if (out_ != nullptr) *out_ << (visible ? "pointer show\n" : "pointer hide\n");
}

void TraceWriter::Url(const char* url) {
  if (out_ != nullptr) *out_ << "url " << url << '\n';
}

void TraceWriter::Console(const char* text) {
  if (out_ != nullptr) *out_ << "console " << text << '\n';
}

void TraceWriter::End(int code) {
  if (out_ != nullptr) *out_ << "end " << code << '\n';
}

void TraceWriter::Stopped() {
  if (out_ != nullptr) *out_ << "stopped\n";
}

void TraceBackend::Draw(const SpriteDraw& draw) {
  writer_.Draw(draw);
  ForwardingBackend::Draw(draw);
}

// The record is written, and the progress read, before the inner backend learns of the boundary,
// so it is in the trace even if that call throws.
void TraceBackend::FrameBoundary(int frame, int32_t clockWhileDrawn) {
  writer_.Frame(frame, clockWhileDrawn);
  ForwardingBackend::FrameBoundary(frame, clockWhileDrawn);
}

void TraceBackend::SetPointerVisible(bool visible) {
  writer_.Pointer(visible);
  ForwardingBackend::SetPointerVisible(visible);
}

void TraceBackend::OpenUrl(const char* url) {
  writer_.Url(url);
  ForwardingBackend::OpenUrl(url);
}

void TraceBackend::WriteConsoleLine(const char* text) {
  writer_.Console(text);
  ForwardingBackend::WriteConsoleLine(text);
}
