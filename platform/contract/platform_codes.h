// The values the game and the backends both speak: load flags, blend modes, key codes, mouse
// buttons and the game's progress. Included by platform.h for the game and by backend.h for the
// backends, so that neither side depends on the other's header.
#pragma once

#include <cstdint>

// Load flags: -1 asks for the automatic flags, which are empty until OpenScreen and then
// LOAD_FILTERED | LOAD_MASKED.
inline constexpr int LOAD_AUTOMATIC = -1;
inline constexpr int LOAD_FILTERED = 1;  // bilinear sampling when drawn enlarged
inline constexpr int LOAD_MASKED = 2;    // black pixels turn transparent in pictures without alpha

inline constexpr int BLEND_MASK = 1;   // texels of alpha >= 0.5 drawn opaque, the rest not at all
inline constexpr int BLEND_ALPHA = 3;  // source · alpha + destination · (1 − alpha)

inline constexpr int KEY_ENTER = 13;  // Windows virtual-key codes
inline constexpr int KEY_ESCAPE = 27;
inline constexpr int MOUSE_LEFT = 1;

// How far the player has got, as the game reads it out for a backend's records at each presented
// frame: the simulated backend writes both into the frame's trace line.
struct GameProgress {
  int32_t score;
  int32_t level;
};
