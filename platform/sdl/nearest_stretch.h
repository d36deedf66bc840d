// Pictures scaled with the nearest texel, exactly as SDL's software renderer scales them.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Rect;

// Scales `width` x `height` texels of four bytes (rows `sourcePitch` texels apart) to
// `targetWidth` x `targetHeight` at `target` (rows `targetPitch` texels apart), sampling as SDL
// does: in 16.16 fixed point, from half a step in. Each source row is scaled once; the target
// rows that repeat it are copies.
void StretchNearest(const uint32_t* source, int sourcePitch, int width, int height,
                    uint32_t* target, int targetPitch, int targetWidth, int targetHeight);

// The source rectangle of the texels (`pitch` texels a row) scaled to width x height, into
// `scaled`.
void ScaleNearest(const std::vector<uint32_t>& texels, int pitch, const SDL_Rect& source, int width,
                  int height, std::vector<uint32_t>& scaled);
