// Writing the trace's records, and the backend decorator that writes them for a run.
#include "sessions/trace.h"

#include <ostream>
#include <string>

#include "sessions/float_text.h"

// The stream is borrowed, never closed here, so it must outlive the writer: RunFiles declares its
// trace file before the writer, and members are destroyed in reverse.
TraceWriter::TraceWriter(std::ostream* out, bool draws, GameProgress (*readProgress)(),
                         TraceFlush flush)
    : out_(out), draws_(draws), readProgress_(readProgress), flush_(flush) {}

void TraceWriter::Draw(const SpriteDraw& draw) {
  if (!draws_ || out_ == nullptr) return;
  *out_ << "draw " << draw.imageName << ' ' << ShortestFloatText(draw.x) << ' '
        << ShortestFloatText(draw.y) << ' ' << draw.cell << " blend " << draw.state.blend
        << " alpha " << int{draw.state.alpha255} << " rot "
        << ShortestFloatText(draw.state.rotation) << " scale "
        << ShortestFloatText(draw.state.scaleX) << ' ' << ShortestFloatText(draw.state.scaleY)
        << '\n';
}

void TraceWriter::Frame(int frame, int32_t clockWhileDrawn) {
  // Tested ahead of the frame number, so an earlier failed write throws even at frame 0.
  if (out_ != nullptr && !*out_) throw TraceUnwritable{};
  if (frame <= 0 || out_ == nullptr) return;
  GameProgress progress{0, 0};
  if (readProgress_ != nullptr) progress = readProgress_();
  *out_ << "frame " << frame << " clock " << clockWhileDrawn << " score " << progress.score
        << " level " << progress.level << '\n';
  // A flush that fails only marks the stream as bad: frame 7's failure is thrown by the call for
  // frame 8, or found by Play's last flush if no frame follows.
  if (flush_ == TraceFlush::EachFrame) out_->flush();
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
  // Not flushed here, whatever the flush mode: RunFiles::Finish flushes the trace file after this
  // record.
  if (out_ != nullptr) *out_ << "end " << code << '\n';
}

void TraceWriter::Stopped() {
  if (out_ != nullptr) *out_ << "stopped\n";
}

void TraceBackend::Draw(const SpriteDraw& draw) {
  writer_.Draw(draw);
  ForwardingBackend::Draw(draw);
}

void TraceBackend::FrameBoundary(int frame, int32_t clockWhileDrawn) {
  // When this throws, the inner backend never gets the frame's boundary and the exception unwinds
  // to the run's caller.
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
  // Written first, so the record is already in the stream if the inner call does not return.
  writer_.Console(text);
  ForwardingBackend::WriteConsoleLine(text);
}
