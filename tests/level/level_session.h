// Level play on the simulated backend, in-process, with a record of every presented frame: the
// game state as the frame was presented, the draws it made (with the draw state in force) and the
// memory allocations the game made while building it. Built on SimSession (tests/support).
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "hit_boxes.h"
#include "sim_session.h"

// One DrawSprite as the backend received it.
struct DrawRecord {
  std::string image;  // registered asset name, e.g. images/baloon1.png
  float x = 0.0f;
  float y = 0.0f;
  int cell = 0;
  int blend = 0;
  int alpha255 = 0;
  float rotation = 0.0f;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  float handleX = 0.0f;  // the image's drawing handle (CenterHandle moves it to the cell's centre)
  float handleY = 0.0f;
  bool operator==(const DrawRecord&) const = default;
};
std::ostream& operator<<(std::ostream& out, const DrawRecord& draw);

struct BalloonRecord {
  const TBalloon* id;  // record identity
  TBalloon value;
};
struct ShotRecord {
  const TShot* id;
  TShot value;
};

// The game as one frame was presented (at its ShowFrame) and what that frame drew.
struct FrameRecord {
  int frame = 0;      // 1, 2, ... as in the trace
  int32_t clock = 0;  // the clock while the frame was drawn
  int32_t score = 0;
  int32_t currentLevel = 0;
  int32_t levelOver = 0;
  int32_t mouseClicked = 0;
  float spinAngle = 0.0f;
  std::vector<BalloonRecord> red, green;
  std::vector<ShotRecord> shots;
  std::vector<DrawRecord> draws;
  long allocations = 0;  // made by the game (not the backend) since the previous frame
};

// Counts the program's allocations while a session records (the backend's own are not counted).
long AllocationCount();

class LevelSession {
 public:
  // A fresh game and platform with the pictures and the font strip loaded and the display open.
  // `script` uses the harness's lines ("@F EVENT ARGS"). Past `frameLimit` frames the session
  // stops the game (and the test fails).
  explicit LevelSession(const std::string& script = "", int32_t clockStart = 0,
                        int frameLimit = 3000);
  ~LevelSession();

  // Plays one level; false (with a test failure) if the frame limit stopped it.
  bool Play(int32_t redCount, int32_t greenCount, int32_t baseSpeed, int32_t levelNumber,
            int32_t targetScore);

  const std::vector<FrameRecord>& Frames() const;
  const FrameRecord& Frame(int frame) const;  // frame numbers from 1
  // Draws made since the last presented frame (for procedures called outside a frame loop).
  std::vector<DrawRecord> TakeDraws();
  // The number of the last briefing frame: the first with mouseClicked = 1 (0: none).
  int LastBriefingFrame() const;

  SimSession& Sim();

 private:
  struct FrameSnapshots;
  SimSession sim_;
  std::unique_ptr<FrameSnapshots> snapshots_;
};

// ---- The game's rules, worked out apart from its code for the checks ---------------------------

// The draws DrawFontText must make for `text` centred on (x, y) under `state`.
void AddCentredText(std::vector<DrawRecord>& draws, std::string_view text, int32_t x, int32_t y,
                    int blend, int alpha255, float rotation, float scaleX, float scaleY);

struct HitRecord {
  int frame;
  const TShot* shot;
  bool red;
  const TBalloon* balloon;
};

struct LevelCheck {
  int32_t baseSpeed = 1;
  int32_t targetScore = 0;
  // Where the pointer is in a frame (the crosshair and new shots).
  std::function<std::pair<int32_t, int32_t>(int frame)> pointer;
};

// Checks every level frame of a played session against the game's rules: the end
// tests, each balloon's step, the shots' states, effect scales and fireball cells, every hit (the
// knock-back, the points and the score), the green escape penalties, and every draw of the frame
// in order with its draw state. Returns the hits it found, in the order they happened.
std::vector<HitRecord> CheckLevelFrames(const LevelSession& session, const LevelCheck& check);
