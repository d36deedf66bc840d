// The platform's own rules, run on the simulated backend: asset store, decoding, strips, load
// flags, input counting, pacing, draw alpha and random numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <optional>
#include <random>
#include <sstream>

#include "core/forwarding_backend.h"
#include "core/input_state.h"
#include "core/message_text.h"
#include "core/park_miller.h"
#include "core/software_pacer.h"
#include "pictures/timage.h"
#include "platform.h"
#include "sim/sim_backend.h"
#include "test_pictures.h"

namespace {

// A fresh platform on the simulated backend with a few pictures of our own registered.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = std::make_unique<SimBackend>(SimOptions{});
    InstallBackend(backend_.get());
  }
  // Registers bytes under a name unique to this process (the store only ever grows).
  std::string Register(std::vector<unsigned char> bytes) {
    static int counter = 0;
    std::string name = "test/picture" + std::to_string(counter++);
    kept_.push_back(std::move(bytes));
    EXPECT_EQ(
        RegisterAsset(name.c_str(), kept_.back().data(), static_cast<int>(kept_.back().size())), 1);
    return "incbin::" + name;
  }
  std::unique_ptr<SimBackend> backend_;
  static inline std::vector<std::vector<unsigned char>> kept_;
};

TEST_F(PlatformTest, AssetStoreKeepsTheFirstEntryAndComparesNamesExactly) {
  AssetStore store;
  const unsigned char first[] = {1, 2, 3};
  const unsigned char second[] = {9, 9};
  EXPECT_EQ(store.Register("images/menu.jpg", first, 3), 1);
  EXPECT_EQ(store.Register("images/menu.jpg", second, 2), 0);

  auto stream = store.Open("incbin::images/menu.jpg", false);
  ASSERT_TRUE(stream);
  unsigned char buffer[8] = {};
  EXPECT_EQ(stream->Read(buffer, 2), 2u);
  EXPECT_EQ(stream->Read(buffer + 2, 8), 1u);  // the stream ends after the entry's size
  EXPECT_EQ(stream->Read(buffer, 8), 0u);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[2], 3);

  EXPECT_FALSE(store.Open("incbin::Images/menu.jpg", false));  // letter case matters
  EXPECT_FALSE(store.Open("incbin::images/menu.jpg", true));   // never for writing
  EXPECT_FALSE(store.Open("incbin::images/none.jpg", false));
  EXPECT_FALSE(store.Open("images/menu.jpg", false));  // the scheme is required
}

TEST_F(PlatformTest, ADuplicateRegistrationStillLoadsTheFirstPicture) {
  auto wide = EncodePng(4, 2, Fill(4, 2, 255, 0, 0));
  auto tall = EncodePng(2, 4, Fill(2, 4, 0, 255, 0));
  std::string location = Register(wide);
  EXPECT_EQ(RegisterAsset(location.substr(8).c_str(), tall.data(), static_cast<int>(tall.size())),
            0);
  TImage* image = LoadSprite(location.c_str(), LOAD_AUTOMATIC);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->picture.width, 4);
  EXPECT_EQ(LoadSprite("incbin::test/unknown.png", LOAD_AUTOMATIC), nullptr);
}

TEST_F(PlatformTest, BadPictureDataGivesNoImage) {
  auto png = EncodePng(8, 8, Fill(8, 8, 10, 20, 30));
  std::vector<unsigned char> truncatedPng(png.begin(), png.begin() + png.size() / 2);
  std::vector<unsigned char> corruptPng = png;
  corruptPng[png.size() - 20] ^= 0xFF;  // inside the image data: its checksum no longer holds
  const unsigned char jpegStart[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0};
  std::vector<unsigned char> cases[] = {
      {},
      {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0},  // a signature and nothing more
      truncatedPng,
      corruptPng,
      std::vector<unsigned char>(jpegStart, jpegStart + sizeof jpegStart),
      std::vector<unsigned char>(300, 0x42),
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string location = Register(cases[i]);
    EXPECT_EQ(LoadSprite(location.c_str(), LOAD_AUTOMATIC), nullptr) << "case " << i;
  }
}

TEST_F(PlatformTest, StripsAreCutRowByRowAndNeedEnoughCells) {
  // 10 x 3 cells of 2 x 2, as the blast picture is laid out.
  std::string location = Register(EncodePng(20, 6, Fill(20, 6, 0, 0, 0)));
  TImage* strip = LoadSpriteStrip(location.c_str(), 2, 2, 0, 26, LOAD_AUTOMATIC);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->cellCount, 26);
  int x = 0, y = 0;
  CellOrigin(*strip, 25, x, y);
  EXPECT_EQ(x, 10);  // cell 25: column 5 of row 2
  EXPECT_EQ(y, 4);
  EXPECT_NE(LoadSpriteStrip(location.c_str(), 2, 2, 4, 26, LOAD_AUTOMATIC), nullptr);
  EXPECT_EQ(LoadSpriteStrip(location.c_str(), 2, 2, 5, 26, LOAD_AUTOMATIC), nullptr);
  // Five cells across and one row, as the green balloon: a sixth cell is not there.
  std::string row = Register(EncodePng(10, 3, Fill(10, 3, 0, 0, 0)));
  EXPECT_NE(LoadSpriteStrip(row.c_str(), 2, 3, 0, 5, LOAD_AUTOMATIC), nullptr);
  EXPECT_EQ(LoadSpriteStrip(row.c_str(), 2, 3, 0, 6, LOAD_AUTOMATIC), nullptr);
}

TEST_F(PlatformTest, AutomaticFlagsMaskAndFilterOnlyOnceTheDisplayIsOpen) {
  std::vector<uint8_t> pixels = Fill(2, 1, 0, 0, 0);
  pixels[4] = 200;  // one black pixel, one dark red
  std::string opaque = Register(EncodePng(2, 1, pixels, false));
  std::vector<uint8_t> clear = pixels;
  clear[3] = 255;
  std::string withAlpha = Register(EncodePng(2, 1, clear, true));

  TImage* before = LoadSprite(opaque.c_str(), LOAD_AUTOMATIC);
  OpenScreen(800, 600, 32, 85, 0);
  TImage* after = LoadSprite(opaque.c_str(), LOAD_AUTOMATIC);
  TImage* afterWithAlpha = LoadSprite(withAlpha.c_str(), LOAD_AUTOMATIC);
  ASSERT_TRUE(before && after && afterWithAlpha);
  EXPECT_EQ(before->flags, 0);
  EXPECT_EQ(before->picture.rgba[3], 255);
  EXPECT_EQ(after->flags, LOAD_FILTERED | LOAD_MASKED);
  EXPECT_EQ(after->picture.rgba[3], 0);             // black turned transparent
  EXPECT_EQ(after->picture.rgba[7], 255);           // the red pixel stays
  EXPECT_EQ(afterWithAlpha->picture.rgba[3], 255);  // a picture with alpha keeps its own
  EXPECT_EQ(before->handleX, 0.0f);
  CenterHandle(before);
  EXPECT_EQ(before->handleX, 1.0f);
  EXPECT_EQ(before->handleY, 0.5f);
}

// The simulated backend, noting the icon each opening of the display was given.
class IconRecordingBackend : public SimBackend {
 public:
  IconRecordingBackend() : SimBackend(SimOptions{}) {}
  void OpenDisplay(const DisplayRequest& request) override {
    opened = true;
    icon = request.icon != nullptr ? std::optional<Picture>(*request.icon) : std::nullopt;
  }
  bool opened = false;
  std::optional<Picture> icon;
};

TEST_F(PlatformTest, TheIconIsDecodedFromTheAssetStoreAndGivenToTheDisplayAsItOpens) {
  std::vector<uint8_t> pixels = Fill(3, 2, 0, 200, 0);
  pixels[4 * 5] = 255;  // the last pixel red
  std::string picture = Register(EncodePng(3, 2, pixels));
  auto png = EncodePng(3, 2, pixels);
  png[png.size() - 20] ^= 0xFF;
  std::string corrupt = Register(png);
  struct Case {
    const char* what;
    std::string url;
    bool expectIcon;
  } cases[] = {
      {"an embedded picture", picture, true},
      {"no icon set", "", false},
      {"a name not in the store", "incbin::test/no-icon.png", false},
      {"a picture that does not decode", corrupt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetAppIcon(c.url.c_str());
    IconRecordingBackend backend;
    InstallBackend(&backend);
    OpenScreen(800, 600, 32, 85, 0);
    EXPECT_TRUE(backend.opened);
    ASSERT_EQ(backend.icon.has_value(), c.expectIcon);
    if (c.expectIcon) {
      EXPECT_EQ(backend.icon->width, 3);
      EXPECT_EQ(backend.icon->height, 2);
      EXPECT_EQ(backend.icon->rgba, pixels);
    }
  }
  SetAppIcon(nullptr);
  InstallBackend(backend_.get());
}

TEST(InputState, PressesCountOnceAndFocusChangesClearEverything) {
  using Kind = InputEvent::Kind;
  InputState input;
  input.Apply({Kind::KeyDown, 27});
  input.Apply({Kind::KeyDown, 27});  // no up between: the same press
  EXPECT_EQ(input.KeyHeld(27), 1);
  EXPECT_EQ(input.TakeKeyPresses(27), 1);
  EXPECT_EQ(input.TakeKeyPresses(27), 0);
  input.Apply({Kind::KeyUp, 27});
  input.Apply({Kind::KeyDown, 27});
  EXPECT_EQ(input.TakeKeyPresses(27), 1);

  for (int i = 0; i < 2; ++i) {  // a double click counts twice
    input.Apply({Kind::ButtonDown, 1});
    input.Apply({Kind::ButtonUp, 1});
  }
  input.Apply({Kind::ButtonDown, 1});
  for (Kind focus : {Kind::FocusLost, Kind::FocusGained}) {
    input.Apply({Kind::KeyDown, 13});
    input.Apply(InputEvent{focus});
    EXPECT_EQ(input.KeyHeld(13), 0);
    EXPECT_EQ(input.KeyHeld(27), 0);
    EXPECT_EQ(input.TakeKeyPresses(13), 0);
    EXPECT_EQ(input.TakeButtonClicks(1), 0);
  }
  input.Apply({Kind::Motion, 0, 12, 34});
  EXPECT_EQ(input.PointerX(), 12);
  EXPECT_EQ(input.PointerY(), 34);
}

// Input the system delivers before the display opens, then the simulated backend's.
class InputBeforeTheDisplay : public ForwardingBackend {
 public:
  InputBeforeTheDisplay(Backend& inner, std::deque<InputEvent> early)
      : ForwardingBackend(inner), early_(std::move(early)) {}
  void OpenDisplay(const DisplayRequest& request) override {
    early_.clear();
    ForwardingBackend::OpenDisplay(request);
  }
  bool NextInputEvent(InputEvent& event) override {
    if (early_.empty()) return ForwardingBackend::NextInputEvent(event);
    event = early_.front();
    early_.pop_front();
    return true;
  }

 private:
  std::deque<InputEvent> early_;
};

TEST_F(PlatformTest, InputIsReadOnlyByQueriesAndClearedWhenTheDisplayOpens) {
  SimOptions options;
  std::istringstream script(
      "@0 key-down 13\n@0 button-down 1\n"  // delivered once the display is open
      "@1 button-up 1\n@1 button-down 1\n@1 button-up 1\n"
      "@2 move 10 20\n");
  std::string error;
  ASSERT_TRUE(ParseScript(script, options.script, error)) << error;
  SimBackend sim(std::move(options));
  // Escape held and a click made before the display opens, read by a query then.
  InputBeforeTheDisplay backend(sim, {{InputEvent::Kind::KeyDown, KEY_ESCAPE},
                                      {InputEvent::Kind::ButtonDown, MOUSE_LEFT},
                                      {InputEvent::Kind::ButtonUp, MOUSE_LEFT}});
  InstallBackend(&backend);
  ASSERT_EQ(KeyHeld(KEY_ESCAPE), 1);
  OpenScreen(800, 600, 32, 85, 0);
  EXPECT_EQ(KeyHeld(KEY_ESCAPE), 0) << "a key held before the display opened";
  EXPECT_EQ(KeyPresses(KEY_ESCAPE), 0) << "a key pressed before the display opened";
  EXPECT_EQ(PointerX(), 400);
  EXPECT_EQ(PointerY(), 300);
  EXPECT_EQ(KeyHeld(13), 1);
  EXPECT_EQ(MouseClicks(1), 1);
  ShowFrame(-1);
  ShowFrame(-1);  // frames alone process nothing: both frames' events wait for a query
  EXPECT_EQ(MouseClicks(1), 1);  // held across frames: counted once
  EXPECT_EQ(MouseClicks(1), 0);
  EXPECT_EQ(PointerX(), 10);
  EXPECT_EQ(PointerY(), 20);
}

TEST_F(PlatformTest, AFloodOfInputIsHandledABoundedShareAQueryInOrder) {
  // Three times as many events in one frame as one query handles: a move to its own column, then
  // a click (button down, button up), over and over.
  constexpr int kClicks = kInputEventsPerQuery;
  std::string text;
  for (int i = 1; i <= kClicks; ++i) text += "@1 move " + std::to_string(i) + " 7\n@1 click 1\n";
  SimOptions options;
  std::istringstream script(text);
  std::string error;
  ASSERT_TRUE(ParseScript(script, options.script, error)) << error;
  SimBackend backend(std::move(options));
  InstallBackend(&backend);
  OpenScreen(800, 600, 32, 85, 0);
  ShowFrame(-1);
  // Query q has handled the first q shares: the button-downs among them are counted.
  int clicks = 0;
  for (int query = 1; query <= 3; ++query) {
    clicks += MouseClicks(1);
    EXPECT_EQ(clicks, (query * kInputEventsPerQuery + 1) / 3) << "after query " << query;
  }
  EXPECT_EQ(MouseClicks(1), 0);
  EXPECT_EQ(PointerX(), kClicks);  // the last move came last
}

TEST(QuotedForMessage, EscapesWhatATerminalWouldActOnAndKeepsEightyCharacters) {
  const std::string eighty(80, 'x');
  const std::string eightyAccents = [] {
    std::string text;
    for (int i = 0; i < 80; ++i) text += "\xC3\xA9";  // e acute
    return text;
  }();
  struct Case {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"", "\"\""},
      {"plain words", "\"plain words\""},
      {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
      {"\x1B[2J\a\n\r\t\x7F", "\"\\x1B[2J\\x07\\n\\r\\t\\x7F\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x88",
       "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x88\""},
      // A C1 control (U+009B, a terminal's one-byte escape), a lone continuation byte, a cut
      // sequence, an overlong slash and a surrogate are bytes, not characters.
      {"\xC2\x9B\x80\xE2\x82 \xC0\xAF\xED\xA0\x80",
       "\"\\xC2\\x9B\\x80\\xE2\\x82 \\xC0\\xAF\\xED\\xA0\\x80\""},
      // Characters that show nothing but turn or break the line: the byte order mark, the
      // right-to-left marks, embeddings and isolates, the line and paragraph separators; the
      // characters beside them are kept.
      {"\xEF\xBB\xBF"
       "cloudpop",
       "\"\\uFEFFcloudpop\""},
      {"\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x80\xAE\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\xA8"
       "\xE2\x80\xA9",
       "\"\\u200E\\u200F\\u202A\\u202E\\u2066\\u2069\\u2028\\u2029\""},
      {"\xE2\x80\x8D\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xAA\xEF\xBB\xBE",
       "\"\xE2\x80\x8D\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xAA\xEF\xBB\xBE\""},
      {eighty, "\"" + eighty + "\""},
      {eighty + "y", "\"" + eighty + "\"..."},
      {eightyAccents + "\xC3\xA9", "\"" + eightyAccents + "\"..."},
      {std::string(79, 'x') + "\n\n", "\"" + std::string(79, 'x') + "\\n\"..."},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedForMessage(c.text), c.quoted) << c.text;
}

TEST(SoftwarePacer, ALateFrameIsNotMadeUp) {
  SoftwarePacer pacer;
  pacer.Start(1000, 85);
  int64_t now = 1000;
  for (int frame = 0; frame < 5; ++frame) now += pacer.DelayBeforePresent(now);
  EXPECT_EQ(now, 1000 + 5000 / 85);  // on schedule: 11 or 12 ms a frame, no drift
  now += 30 + 12;                    // the next call comes 30 ms late
  EXPECT_EQ(pacer.DelayBeforePresent(now), 0);
  EXPECT_EQ(pacer.DelayBeforePresent(now), 1000 / 85);  // then one frame later, not at once
}

TEST(SoftwarePacer, ClockReadingsAtThe64BitLimitsPaceWithoutOverflow) {
  // A recording's readings may start at either limit and leap to the other (UBSan's build catches
  // an overflow here); the leap is a late frame, then the schedule goes on from it.
  constexpr int64_t kLowest = INT64_MIN, kHighest = INT64_MAX;
  struct Case {
    int64_t start, leapTo;
  } cases[] = {{kLowest, kHighest}, {kLowest, 0}, {0, kHighest}};
  for (const Case& c : cases) {
    SoftwarePacer pacer;
    pacer.Start(c.start, 85);
    EXPECT_EQ(pacer.DelayBeforePresent(c.leapTo), 0) << c.start << " to " << c.leapTo;
    EXPECT_EQ(pacer.DelayBeforePresent(c.leapTo), 1000 / 85) << c.start << " to " << c.leapTo;
  }
  EXPECT_EQ(MillisBetween(kLowest, kHighest), kHighest);
  EXPECT_EQ(MillisBetween(kHighest, kLowest), 0);
  EXPECT_EQ(MillisBetween(-5, 7), 12);
}

TEST(DrawAlpha, IsClampedAndQuantisedDownToWhole255ths) {
  struct Case {
    float alpha;
    int expected;
  } cases[] = {{-0.0000005f, 0},  {0.0f, 0},   {0.0099995f, 2}, {0.5f, 127},
               {0.9999993f, 254}, {1.0f, 255}, {1.49f, 255},    {NAN, 0}};
  for (const Case& c : cases) EXPECT_EQ(QuantiseAlpha(c.alpha), c.expected) << c.alpha;
}

TEST(DrawAlpha, TheMaskBlendKeepsTexelsWhoseAlphaReachesOneHalf) {
  Picture picture{4, 1, true, {0, 0, 0, 127, 0, 0, 0, 128, 0, 0, 0, 255, 0, 0, 0, 200}};
  auto full = ThresholdForMask(picture, 255);
  EXPECT_EQ(full.rgba[3], 0);
  EXPECT_EQ(full.rgba[7], 255);
  auto faded = ThresholdForMask(picture, 140);  // 200 · 140 < 255 · 255 / 2 <= 255 · 140
  EXPECT_EQ(faded.rgba[11], 255);
  EXPECT_EQ(faded.rgba[15], 0);
}

TEST(Random, MatchesTheMinimalStandardGenerator) {
  ParkMiller fromOne(1);
  uint32_t state = 0;
  for (int i = 0; i < 10000; ++i) state = fromOne.NextState();
  EXPECT_EQ(state, 399268537u);

  // u from two successive states of the same generator started at 4660.
  std::minstd_rand reference(4660);
  ParkMiller generator;
  for (int i = 0; i < 1000; ++i) {
    double high = reference() & 0x1FFFFFFC;
    double low = reference() & 0x1FFFFFF8;
    double u = (high + low / 134217728.0) / 536870912.0;
    ASSERT_EQ(generator.Real(30, 80), 30 + u * 50) << i;
  }
}

TEST(Random, StaysWithinItsBounds) {
  ParkMiller generator;
  std::vector<int> seen(11);
  for (int i = 0; i < 20000; ++i) {
    double knockBack = generator.Real(-190, -280);
    ASSERT_GE(knockBack, -280.0);
    ASSERT_LT(knockBack, -190.0);
    int value = generator.Int(0, 10);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 10);
    ++seen[value];
  }
  for (int count : seen) EXPECT_GT(count, 1500);  // every value, about equally often
  EXPECT_EQ(generator.Real(5, 5), 5.0);
}

// Counts the presents that wait for a refresh. With a period, a refresh comes that many
// milliseconds after a present begins waiting for one; without, the simulated display's own 85 Hz.
// Without `canWait` the backend says that its presents cannot wait for the display.
class CountedPresents : public ForwardingBackend {
 public:
  explicit CountedPresents(Backend& inner, int period = 0, bool canWait = true)
      : ForwardingBackend(inner), period_(period), canWait_(canWait) {}
  bool PresentCanWait() override { return canWait_; }
  void Present(bool waitForSync) override {
    if (waitForSync) ++synced;
    if (waitForSync && period_ > 0) {
      Inner().Sleep(period_);
    } else {
      ForwardingBackend::Present(waitForSync);
    }
  }
  int synced = 0;

 private:
  int period_;
  bool canWait_;
};

TEST(SimBackend, FindsVerticalSyncAndPresentsOneFrameAPerRefresh) {
  std::ostringstream trace;
  SimOptions options;
  options.clockStart = 2147483000;  // close to the wrap of the 32-bit clock
  options.trace = &trace;
  SimBackend sim(std::move(options));
  CountedPresents backend(sim);
  InstallBackend(&backend);
  OpenScreen(800, 600, 32, 85, 0);
  backend.synced = 0;
  int32_t previous = ClockMillis();
  for (int frame = 0; frame < 170; ++frame) {
    ShowFrame(-1);
    int32_t now = ClockMillis();
    int32_t step =
        static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(previous));
    ASSERT_TRUE(step == 11 || step == 12) << step;
    previous = now;
  }
  EXPECT_EQ(backend.synced, 170) << "frames paced by the clock, not by the display's refresh";
  // 2 refresh-paced seconds past the start of a refresh, whatever the wrap.
  EXPECT_EQ(static_cast<uint32_t>(ClockMillis()) - 2147483000u, (170 + 3) * 1000u / 85u);
}

TEST(SimBackend, FindsVerticalSyncOnlyWhereARefreshIsWithinAMillisecondOfAFrameAt85Hz) {
  // A refresh every 11 ms is 85 Hz as whole milliseconds; 10 and 12 are within the tolerance. A
  // backend whose presents cannot wait for the display is not tested at all, and the display
  // opens without the test's wait.
  const struct {
    int period;
    bool canWait;
    bool synced;
  } kDisplays[] = {{9, true, false},  {10, true, true},  {12, true, true},  {13, true, false},
                   {17, true, false}, {40, true, false}, {11, false, false}};
  for (const auto& display : kDisplays) {
    SCOPED_TRACE("a refresh every " + std::to_string(display.period) + " ms" +
                 (display.canWait ? "" : ", presents that cannot wait"));
    SimBackend sim(SimOptions{});
    CountedPresents backend(sim, display.period, display.canWait);
    InstallBackend(&backend);
    const int64_t opening = sim.Millis();
    OpenScreen(800, 600, 32, 85, 0);
    if (!display.canWait) {
      EXPECT_EQ(backend.synced, 0) << "a vertical sync test";
      EXPECT_EQ(sim.Millis(), opening) << "time spent opening the display";
    }
    backend.synced = 0;
    const int32_t start = ClockMillis();
    for (int frame = 0; frame < 85; ++frame) ShowFrame(-1);
    if (display.synced) {
      EXPECT_EQ(backend.synced, 85);
      EXPECT_EQ(ClockMillis() - start, 85 * display.period);
    } else {
      // The software pacer instead: 85 frames a second on the clock.
      EXPECT_EQ(backend.synced, 0);
      EXPECT_EQ(ClockMillis() - start, 1000);
    }
  }
}

TEST(SimBackend, RejectsABadScriptLineWithItsNumber) {
  for (const char* bad : {"@1 jump\n", "@x move 1 2\n", "@1 move 1\n", "@-1 click 1\n"}) {
    std::istringstream in(std::string("# comment\n\n@0 click 1\n") + bad);
    std::vector<ScriptedEvent> events;
    std::string error;
    EXPECT_FALSE(ParseScript(in, events, error)) << bad;
    EXPECT_EQ(error.rfind("line 4: ", 0), 0u) << error;
  }
}

}  // namespace
