// The real backend over SDL2, composed of its parts: SDL's video, input, window and drawing.
// Exposed for the renderer's own tests and the benchmarks, which reach the parts through their own
// interfaces.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/backend.h"
#include "sdl_drawing.h"
#include "sdl_input.h"
#include "sdl_video.h"
#include "sdl_window.h"

struct SdlOptions {
  bool windowed = false;  // an 800 x 600 window instead of full screen
};

class SdlBackend : public Backend {
 public:
  explicit SdlBackend(SdlOptions options);
  ~SdlBackend() override = default;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Starts SDL's video; false with the reason when it cannot.
  bool Start(std::string& error);
  // The frames' drawing: its renderer, textures and kept scaled sprites.
  const SdlDrawing& Drawing() const { return drawing_; }

  void OpenDisplay(const DisplayRequest& request) override;
  int CreateTexture(const Picture& picture, bool filtered) override;
  void UpdateTexture(int texture, const Picture& picture) override;
  void Draw(const SpriteDraw& draw) override;
  void Clear(uint8_t r, uint8_t g, uint8_t b) override;
  void Present(bool waitForSync) override;
  bool PresentCanWait() override;
  void FrameBoundary(int frame, int32_t clockWhileDrawn) override;
  int64_t Millis() override;
  void Sleep(int milliseconds) override;
  bool NextInputEvent(InputEvent& event) override;
  void SetPointerVisible(bool visible) override;
  void WarpPointer(int x, int y) override;
  void OpenUrl(const char* url) override;
  void WriteConsoleLine(const char* text) override;

 private:
  SdlOptions options_;
  // Declared in the order they are made, each after the parts it uses, so that they end the other
  // way round: the input, then the renderer before its window, SDL's video last of all.
  SdlVideo video_;
  SdlWindow window_;
  SdlDrawing drawing_;
  SdlInput input_{window_, drawing_};
  std::map<std::string, int64_t> lastOpened_;  // web addresses, by when each last opened
};
