// A backend that passes every call on to another one: the base of decorators that watch or change
// a few calls (recording a run, measuring frames, a test's bookkeeping) and leave the rest as the
// backend underneath does them.
#pragma once

#include "core/backend.h"

class ForwardingBackend : public Backend {
 public:
  explicit ForwardingBackend(Backend& inner) : inner_(inner) {}

  void OpenDisplay(const DisplayRequest& request) override { inner_.OpenDisplay(request); }
  int CreateTexture(const Picture& picture, bool filtered) override {
    return inner_.CreateTexture(picture, filtered);
  }
  void UpdateTexture(int texture, const Picture& picture) override {
    inner_.UpdateTexture(texture, picture);
  }
  void Draw(const SpriteDraw& draw) override { inner_.Draw(draw); }
  void Clear(uint8_t r, uint8_t g, uint8_t b) override { inner_.Clear(r, g, b); }
  void Present(bool waitForSync) override { inner_.Present(waitForSync); }
  bool PresentCanWait() override { return inner_.PresentCanWait(); }
  void FrameBoundary(int frame, int32_t clockWhileDrawn) override {
    inner_.FrameBoundary(frame, clockWhileDrawn);
  }
  int64_t Millis() override { return inner_.Millis(); }
  void Sleep(int milliseconds) override { inner_.Sleep(milliseconds); }
  bool NextInputEvent(InputEvent& event) override { return inner_.NextInputEvent(event); }
  void SetPointerVisible(bool visible) override { inner_.SetPointerVisible(visible); }
  void WarpPointer(int x, int y) override { inner_.WarpPointer(x, y); }
  void KeyPressesCounted(int key, int presses) override { inner_.KeyPressesCounted(key, presses); }
  void OpenUrl(const char* url) override { inner_.OpenUrl(url); }
  void WriteConsoleLine(const char* text) override { inner_.WriteConsoleLine(text); }

 protected:
  Backend& Inner() { return inner_; }

 private:
  Backend& inner_;
};
