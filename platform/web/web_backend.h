// The browser backend: the page's canvas drawn through its 2D context, the DOM's input events,
// the browser's monotonic clock, new tabs for links and the browser console. Its JavaScript half
// is web_library.js; the page around the canvas is page/index.html.
#pragma once

#include <cstdint>
#include <vector>

#include "core/backend.h"
#include "core/gamepad_mapping.h"

class WebBackend : public Backend {
 public:
  WebBackend();

  void OpenDisplay(const DisplayRequest& request) override;
  int CreateTexture(const Picture& picture, bool filtered) override;
  void UpdateTexture(int texture, const Picture& picture) override;
  void Draw(const SpriteDraw& draw) override;
  void Clear(uint8_t r, uint8_t g, uint8_t b) override;
  // Hands control back to the browser: until its next animation frame with waitForSync, at
  // once otherwise (when the frame's pacing has not already done so).
  void Present(bool waitForSync) override;
  void FrameBoundary(int frame, int32_t clockWhileDrawn) override;
  int64_t Millis() override;
  // Hands control back to the browser for the time asked, to the display's refresh before it
  // ends (web_library.js, cloudpop_web_yield).
  void Sleep(int milliseconds) override;
  bool NextInputEvent(InputEvent& event) override;
  void SetPointerVisible(bool visible) override;
  // Browsers never move the pointer for a page: the platform's own pointer position serves, and
  // the pads go on from there.
  void WarpPointer(int x, int y) override { pads_.PointerAt(x, y); }
  // The page's pause control gives Escape: it is offered in the frames where the game, its
  // pointer hidden to aim, counts presses of Escape (a level), and nowhere else (the splash, a
  // briefing, a menu), where an Escape would end the game or act later, unseen. An Escape the game
  // takes in a level is told to the page, whose pause screen's bar follows.
  void KeyPressesCounted(int key, int presses) override;
  void OpenUrl(const char* url) override;
  void WriteConsoleLine(const char* text) override;

 private:
  // Reads the browser's pads, at most once a clock millisecond, into the pads' events.
  void ReadPads();

  bool yieldedSincePresent_ = false;
  GamepadInput pads_;
  std::vector<int> padsSeen_;  // the pads' indexes at the last read
  int64_t lastPadRead_ = -1;
  // The pads' events not yet handed to the platform, in their order.
  std::vector<InputEvent> padEvents_;
  size_t nextPadEvent_ = 0;
  bool pointerVisible_ = true;
  bool escapeCounted_ = false;  // in the frame being drawn
  bool pauseOffered_ = false;
};
