// The real backend over SDL2. Exposed for the renderer's own tests, which read pixels back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "../backend.h"
#include "../software_pacer.h"
#include "scaled_sprites.h"
#include "sdl_video.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

struct SdlOptions {
  bool windowed = false;  // an 800 x 600 window instead of full screen
};

// Asks the game to end at its next frame or input query, like the window's close box: the
// handler of SIGINT and SIGTERM.
extern "C" void RequestQuit(int);

// Whether a failure SDL reported was for want of memory.
bool SaysOutOfMemory(const char* sdlError);

class SdlBackend : public Backend {
 public:
  explicit SdlBackend(SdlOptions options);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Starts SDL's video; false with the reason when it cannot.
  bool Start(std::string& error);
  SDL_Renderer* Renderer();
  // The SDL texture behind a handle from CreateTexture (nullptr for none).
  SDL_Texture* TextureHandle(int texture);
  // The scaled sprites kept for the software renderer.
  const ScaledSprites& Scaled() const { return scaled_; }

  void OpenDisplay(const DisplayRequest& request) override;
  int CreateTexture(const Picture& picture, bool filtered) override;
  void UpdateTexture(int texture, const Picture& picture) override;
  void Draw(const SpriteDraw& draw) override;
  void Clear(uint8_t r, uint8_t g, uint8_t b) override;
  void Present(bool waitForSync) override;
  void FrameBoundary(int frame, int32_t clockWhileDrawn) override;
  int64_t Millis() override;
  void Sleep(int milliseconds) override;
  bool NextInputEvent(InputEvent& event) override;
  void SetPointerVisible(bool visible) override;
  void WarpPointer(int x, int y) override;
  void OpenUrl(const char* url) override;
  void WriteConsoleLine(const char* text) override;

 private:
  // Whether the next frame is drawn on the canvas: with the software renderer, whenever the
  // window does not show the picture pixel for pixel.
  void ChooseCanvas();
  // Points the renderer at the window or at the canvas. SDL maps between the game's pixels and
  // the window's only while the window is the target.
  void DrawOnWindow();
  void DrawOnCanvas();
  // Asks the display server for events, at most once a clock millisecond.
  void PumpEvents();
  void EnterFullScreen();
  void ToggleFullScreen();
  // Puts the system pointer back over the game's pointer, where the window now shows it.
  void KeepPointer();
  // The format the renderer copies a picture from fastest: the window's own for an opaque picture
  // on the software renderer.
  uint32_t TextureFormat(bool opaque);
  // An SDL texture holding the picture's texels, in that format.
  SDL_Texture* MakeTextureHandle(const Picture& picture, bool filtered, bool opaque);
  // Follows the window's visibility as SDL learns of it, on every screen of the game.
  static int WatchWindow(void* backend, SDL_Event* event);

  // How long after Alt+Enter the window may still be taking its place.
  static constexpr int64_t kKeepPointerMillis = 1000;

  SdlOptions options_;
  // SDL's video, quit once everything else is destroyed.
  SdlVideo video_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  struct Texture {
    SDL_Texture* handle;
    bool opaque;           // every texel has alpha 255
    bool filtered;         // scaled with linear filtering
    int blendMode;         // the SDL_BlendMode last set on the handle
  };
  std::vector<Texture> textures_;
  bool softwareRenderer_ = false;
  // The frame is drawn one game pixel to one pixel of the target: a sprite's size is its size on
  // the target.
  bool drawnAtGameSize_ = false;
  ScaledSprites scaled_;
  int width_ = 0;
  int height_ = 0;
  int hz_ = 85;
  bool fullScreen_ = false;
  bool vsync_ = false;
  // The software renderer scales each sprite to a larger window on its own, which costs far more
  // than drawing the frame at the game's size and scaling it once: the frame is drawn on this
  // texture of the game's size, then scaled to the window as it is presented.
  SDL_Texture* canvas_ = nullptr;
  bool frameOnCanvas_ = false;   // the frame being drawn goes to the canvas
  bool canvasTarget_ = false;    // the renderer's target is the canvas now
  struct {
    int w, h;
    uint8_t r, g, b;
  } barsCleared_{};  // the window size and colour of the letterbox bars last cleared
  uint8_t clearRed_ = 0, clearGreen_ = 0, clearBlue_ = 0;
  int64_t lastPump_ = -1;
  struct {
    int x, y, w, h;
  } windowed_{};  // the window's place and size when not full screen
  bool hidden_ = false;  // minimised or unmapped: nothing is drawn
  SoftwarePacer hiddenPacer_;
  int pointerX_ = 0;  // the game's pointer, in game pixels
  int pointerY_ = 0;
  int64_t keepPointerUntil_ = 0;
  // Events taken from SDL's queue and not yet handed to the platform, in their order.
  std::vector<SDL_Event> taken_;
  size_t takenCount_ = 0;
  size_t nextTaken_ = 0;
  std::map<std::string, int64_t> lastOpened_;  // web addresses, by when each last opened
};
