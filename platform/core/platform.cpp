// The platform operations the game calls, over the installed backend.
#include "platform.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include "core/input_state.h"
#include "core/park_miller.h"
#include "core/software_pacer.h"
#include "pictures/timage.h"

namespace {

// The one state behind the functions below. InstallBackend replaces it whole, so a field added
// here starts from its default with each backend unless it is carried over there, as title and
// iconUrl are.
struct PlatformState {
  Backend* backend = nullptr;
  std::string title;
  std::string iconUrl;
  bool displayOpen = false;
  DrawState draw;
  uint8_t clearRed = 0, clearGreen = 0, clearBlue = 0;
  bool vsync = false;
  SoftwarePacer pacer;
  int framesShown = 0;
  InputState input;
  ParkMiller random;
  // Every image ever loaded, so that those loaded before the display opens get textures then.
  std::vector<std::unique_ptr<TImage>> images;
};

PlatformState& State() {
  static PlatformState state;
  return state;
}

// Outside the platform's state: it is set before any backend is installed and outlives them.
std::string& AppIdSetting() {
  static std::string id;
  return id;
}

Backend& Active() {
  Backend* backend = State().backend;
  if (backend == nullptr) std::abort();  // a program entry installs one before the game runs
  return *backend;
}

void CreateTextures(TImage& image) {
  image.texture = Active().CreateTexture(image.picture, (image.flags & LOAD_FILTERED) != 0);
}

TImage* Load(const char* url, int cellWidth, int cellHeight, int firstCell, int cellCount,
             int flags, bool wholePicture) {
  auto& state = State();
  auto stream = AssetStore::Process().Open(url, false);
  if (!stream) return nullptr;
  auto picture = DecodePicture(*stream);
  if (!picture) return nullptr;
  if (wholePicture) {
    cellWidth = picture->width;
    cellHeight = picture->height;
    firstCell = 0;
    cellCount = 1;
  }
  if (cellWidth <= 0 || cellHeight <= 0 || firstCell < 0 || cellCount <= 0) return nullptr;
  // Only whole cells count: a 100 by 64 picture cut into 32 by 32 cells holds 3 * 2 = 6. The sums
  // are done in 64 bits, so large arguments cannot overflow past the check.
  int64_t available = int64_t{picture->width / cellWidth} * (picture->height / cellHeight);
  if (int64_t{firstCell} + cellCount > available) return nullptr;

  // The same automatic load gives different results before and after OpenScreen: before it, the
  // image is neither filtered nor masked.
  if (flags == LOAD_AUTOMATIC) flags = state.displayOpen ? LOAD_FILTERED | LOAD_MASKED : 0;
  // Masking makes pure black pixels transparent, and only in a picture that brings no alpha of its
  // own. It changes the picture itself, so textures made later from it show the same holes.
  if ((flags & LOAD_MASKED) != 0 && !picture->hasAlpha) {
    for (size_t i = 0; i < picture->rgba.size(); i += 4) {
      if (picture->rgba[i] == 0 && picture->rgba[i + 1] == 0 && picture->rgba[i + 2] == 0)
        picture->rgba[i + 3] = 0;
    }
  }
  auto image = std::make_unique<TImage>();
  std::string_view location(url);
  // Open has already refused a url without the "incbin::" prefix, so the search cannot fail:
  // "incbin::a.png" gives "a.png".
  image->name = location.substr(location.find("::") + 2);
  image->picture = std::move(*picture);
  image->cellWidth = cellWidth;
  image->cellHeight = cellHeight;
  image->firstCell = firstCell;
  image->cellCount = cellCount;
  image->flags = flags;
  // An image loaded earlier than the display waits in the list for OpenScreen to make its texture.
  if (state.displayOpen) CreateTextures(*image);
  state.images.push_back(std::move(image));
  // The vector may move its elements as it grows, but the images stay put behind their unique_ptr,
  // so this pointer holds until InstallBackend replaces the state.
  return state.images.back().get();
}

void ProcessPendingInput() {
  auto& state = State();
  InputEvent event;
  // The limit keeps a steady flow of events from holding up one query; it is tested before an
  // event is fetched, so none is lost and the rest wait for the next query.
  for (int handled = 0; handled < kInputEventsPerQuery && Active().NextInputEvent(event);
       ++handled) {
    // The exception unwinds the game to RunGame, so any input query may leave this way. Events
    // applied before it stay applied.
    if (event.kind == InputEvent::Kind::Quit) throw ProgramQuit{};
    state.input.Apply(event);
  }
}

void ResetDrawState() {
  auto& state = State();
  // OpenScreen calls this, so blend, alpha, scale, rotation and clear colour set before the
  // display opens do not last.
  state.draw = DrawState{};
  state.clearRed = state.clearGreen = state.clearBlue = 0;
}

}  // namespace

uint8_t QuantiseAlpha(float alpha) {
  // Written as a negation so that NaN also gives 0. Between the ends the value is cut, not
  // rounded: 0.5 makes 127.
  if (!(alpha > 0.0f)) return 0;
  if (alpha >= 1.0f) return 255;
  return static_cast<uint8_t>(alpha * 255.0f);
}

void InstallBackend(Backend* backend) {
  auto& state = State();
  // The title and icon may be set before a backend is installed, so they are saved across the
  // reset. Everything else starts afresh: images are destroyed, and the random numbers begin their
  // sequence again.
  std::string title = std::move(state.title);
  std::string iconUrl = std::move(state.iconUrl);
  state = PlatformState{};
  state.backend = backend;
  state.title = std::move(title);
  state.iconUrl = std::move(iconUrl);
}

RunOutcome RunGame(Backend& backend, int (*startGame)()) {
  InstallBackend(&backend);
  try {
    // The game's return value is not used: returning and quitting both count as Ended. Exceptions
    // other than the two caught here pass on to the caller.
    startGame();
  } catch (const ProgramQuit&) {
  } catch (const RunStopped&) {
    return RunOutcome::Stopped;
  }
  return RunOutcome::Ended;
}

void SetAppTitle(const char* title) { State().title = title != nullptr ? title : ""; }

void SetAppIcon(const char* url) { State().iconUrl = url != nullptr ? url : ""; }

void SetAppId(const char* id) { AppIdSetting() = id != nullptr ? id : ""; }

const std::string& AppId() { return AppIdSetting(); }

int RegisterAsset(const char* name, const unsigned char* bytes, int size) {
  return AssetStore::Process().Register(name, bytes, size);
}

TImage* LoadSprite(const char* url, int flags) { return Load(url, 0, 0, 0, 1, flags, true); }

TImage* LoadSpriteStrip(const char* url, int cellWidth, int cellHeight, int firstCell,
                        int cellCount, int flags) {
  return Load(url, cellWidth, cellHeight, firstCell, cellCount, flags, false);
}

void CenterHandle(TImage* image) {
  if (image == nullptr) return;
  image->handleX = image->cellWidth * 0.5f;
  image->handleY = image->cellHeight * 0.5f;
}

void OpenScreen(int width, int height, int depth, int hz, int /*flags*/) {
  auto& state = State();
  Backend& backend = Active();
  // An icon that is missing or does not decode leaves this empty, and the display opens with a
  // null icon.
  std::optional<Picture> icon;
  if (auto stream = AssetStore::Process().Open(state.iconUrl.c_str(), false))
    icon = DecodePicture(*stream);
  backend.OpenDisplay(
      {state.title.c_str(), width, height, hz, depth != 0, icon ? &*icon : nullptr});
  state.displayOpen = true;
  for (auto& image : state.images) CreateTextures(*image);
  ResetDrawState();
  for (int i = 0; i < 2; ++i) {
    backend.Clear(0, 0, 0);
    backend.Present(false);
  }
  // Vertical sync serves only if three presents in a row each last one refresh at `hz`; where a
  // present cannot wait for the display, the second the test may take is not spent.
  int inARow = 0;
  if (backend.PresentCanWait()) {
    // Whole milliseconds: at 60 Hz this is 16, so presents lasting 15 to 17 ms pass. The fallback
    // of 11 matches the 85 Hz the pacer assumes when `hz` is not positive.
    int refresh = hz > 0 ? 1000 / hz : 11;
    int64_t testStart = backend.Millis();
    while (inARow < 3 && MillisBetween(testStart, backend.Millis()) < 1000) {
      int64_t before = backend.Millis();
      backend.Present(true);
      int64_t lasted = MillisBetween(before, backend.Millis());
      // One present outside the tolerance starts the count over, so three good ones scattered
      // among others do not pass.
      inARow = std::llabs(lasted - refresh) <= 1 ? inARow + 1 : 0;
    }
  }
  state.vsync = inARow >= 3;
  // Started after the test, so that the time it took does not make the first frame look late.
  state.pacer.Start(backend.Millis(), hz);
  state.input.ClearKeysAndButtons();
  // Set here as well as in the backend, so that the pointer queries answer with the centre even if
  // no motion event follows the warp.
  state.input.SetPointer(width / 2, height / 2);
  backend.WarpPointer(width / 2, height / 2);
  // ShowFrame counts up before it reports, so boundary 0 is the opening and the first frame shown
  // is 1.
  backend.FrameBoundary(0, ClockMillis());
}

void SetClearColor(int r, int g, int b) {
  auto& state = State();
  // The casts wrap rather than clamp: 256 becomes 0 and -1 becomes 255.
  state.clearRed = static_cast<uint8_t>(r);
  state.clearGreen = static_cast<uint8_t>(g);
  state.clearBlue = static_cast<uint8_t>(b);
}

void ClearScreen() {
  auto& state = State();
  if (state.displayOpen) Active().Clear(state.clearRed, state.clearGreen, state.clearBlue);
}

void DrawSprite(TImage* image, float x, float y, int frame) {
  auto& state = State();
  if (image == nullptr || !state.displayOpen || frame < 0 || frame >= image->cellCount) return;
  SpriteDraw draw{};
  draw.imageName = image->name.c_str();
  draw.cell = frame;
  draw.texture = image->texture;
  if (state.draw.blend == BLEND_MASK) {
    // An image keeps one mask texture, made for one alpha. It is rebuilt only when the draw alpha
    // differs from that one, so drawing the same image at alternating alphas rebuilds it each
    // time.
    if (image->maskAlpha255 != state.draw.alpha255) {
      Picture mask = ThresholdForMask(image->picture, state.draw.alpha255);
      if (image->maskTexture < 0) {
        image->maskTexture = Active().CreateTexture(mask, (image->flags & LOAD_FILTERED) != 0);
      } else {
        Active().UpdateTexture(image->maskTexture, mask);
      }
      image->maskAlpha255 = state.draw.alpha255;
    }
    draw.texture = image->maskTexture;
  }
  CellOrigin(*image, frame, draw.srcX, draw.srcY);
  draw.width = image->cellWidth;
  draw.height = image->cellHeight;
  draw.handleX = image->handleX;
  draw.handleY = image->handleY;
  draw.x = x;
  draw.y = y;
  draw.state = state.draw;
  Active().Draw(draw);
}

void SetBlendMode(int mode) { State().draw.blend = mode; }

void SetDrawAlpha(float alpha) { State().draw.alpha255 = QuantiseAlpha(alpha); }

void SetDrawRotation(float degrees) { State().draw.rotation = degrees; }

void SetDrawScale(float sx, float sy) {
  State().draw.scaleX = sx;
  State().draw.scaleY = sy;
}

void ShowFrame(int /*sync*/) {
  auto& state = State();
  Backend& backend = Active();
  // Read before any waiting, so the boundary reports when the drawing was done and not when the
  // frame was shown.
  int32_t drawnAt = ClockMillis();
  if (state.vsync) {
    backend.Present(true);
  } else {
    // At 60 Hz the first frame is due 16 ms after the pacer's start: reached at 10 ms, it sleeps
    // 6. A late frame gets 0 and is presented at once.
    int delay = state.pacer.DelayBeforePresent(backend.Millis());
    if (delay > 0) backend.Sleep(delay);
    backend.Present(false);
  }
  backend.FrameBoundary(++state.framesShown, drawnAt);
}

int KeyPresses(int key) {
  // Pending events are applied first, so that a game loop which does nothing but poll still sees
  // new presses.
  ProcessPendingInput();
  int presses = State().input.TakeKeyPresses(key);
  Active().KeyPressesCounted(key, presses);
  return presses;
}

int KeyHeld(int key) {
  ProcessPendingInput();
  return State().input.KeyHeld(key);
}

int MouseClicks(int button) {
  ProcessPendingInput();
  return State().input.TakeButtonClicks(button);
}

int PointerX() {
  ProcessPendingInput();
  return State().input.PointerX();
}

int PointerY() {
  ProcessPendingInput();
  return State().input.PointerY();
}

void ShowPointer() { Active().SetPointerVisible(true); }
void HidePointer() { Active().SetPointerVisible(false); }

int32_t ClockMillis() {
  // Keeps the low 32 bits, so the clock runs from 2147483647 on to -2147483648 instead of stopping
  // at the limit.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Active().Millis())));
}

// Each call to either function uses up two generator states, even when both bounds are equal, so
// changing a range does not shift the numbers drawn after it.
double RandomReal(double a, double b) { return State().random.Real(a, b); }
int RandomInt(int a, int b) { return State().random.Int(a, b); }

void OpenWebLink(const char* url) {
  if (url != nullptr) Active().OpenUrl(url);
}

void ConsoleLine(const char* text) { Active().WriteConsoleLine(text != nullptr ? text : ""); }
