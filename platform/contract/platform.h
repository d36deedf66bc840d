// The whole contract between the game and the platform: display, pictures, frame pacing,
// polled input, clock, random numbers, web links and the console. The game includes this
// header (with the codes it includes) and nothing else of the platform; nothing here names SDL.
//
// Every call comes from the program's one thread. No operation reports failure to the game:
// a load that fails gives no image (nullptr), and drawing no image draws nothing.
#pragma once

#include <cstdint>

#include "platform_codes.h"

// A decoded picture cut into equal cells (frames, numbered from 0) with a drawing handle.
// Images live until the process ends.
struct TImage;

// ---- Program entry --------------------------------------------------------------------------

// Runs the program: reads the backend's command-line options, calls `startGame` once and returns
// the exit code. A close request (window close, SIGINT, SIGTERM) ends the run with 0 at the next
// presented frame or input query; a display that cannot be opened ends it with 1 and one line on
// standard error. `readProgress`, where given, is read after each presented frame for the
// backend's records. Every backend defines this entry and each program links one: `cloudpop` the
// real one, `cloudpop-sim` the simulated one, whose options and trace are its own.
int RunProgram(int argc, char** argv, int (*startGame)(), GameProgress (*readProgress)() = nullptr);

// The title of the display's window, given to it when it opens.
void SetAppTitle(const char* title);

// The window's icon: a picture of the asset store ("incbin::" and its name), decoded as the
// display opens and given to it. A picture that does not decode leaves the system's icon.
void SetAppIcon(const char* url);

// The program's name for the desktop, in reverse-DNS form ("org.example.Game"): the window's class
// (the application id where there is no X11), by which the desktop matches the window with the
// desktop entry of that name. Call it before RunProgram, which hands it to the system as it
// starts; a window class the user chose in the environment wins.
void SetAppId(const char* id);

// ---- Asset store ----------------------------------------------------------------------------

// Adds an embedded file under `name` (compared exactly, letter case included). Returns 1 when
// added, 0 when the name is present already: the first entry stays. The bytes must live for
// the whole run. Pictures are then loaded from "incbin::" followed by the name.
int RegisterAsset(const char* name, const unsigned char* bytes, int size);

// ---- Pictures ---------------------------------------------------------------------------------

// Load flags (LOAD_AUTOMATIC, LOAD_FILTERED, LOAD_MASKED): platform_codes.h.

// Decodes a PNG or JPEG (recognised by content) into one whole-picture cell.
TImage* LoadSprite(const char* url, int flags);
// Cuts cells cellWidth x cellHeight row by row from the top-left corner; cells firstCell to
// firstCell + cellCount - 1 become frames 0 to cellCount - 1. Too few cells: no image.
TImage* LoadSpriteStrip(const char* url, int cellWidth, int cellHeight, int firstCell,
                        int cellCount, int flags);
// Moves the drawing handle to the cell's centre (it starts at the top-left corner).
void CenterHandle(TImage* image);

// ---- Display and drawing ---------------------------------------------------------------------

// Opens the display (depth nonzero: full screen; `hz` the refresh rate asked for and the software
// pacer's rate), resets the draw state, shows two cleared frames, decides between vertical sync
// and software pacing, clears all input and puts the pointer at the display's centre. `flags` is
// read by no platform here: the game passes 0.
void OpenScreen(int width, int height, int depth, int hz, int flags);

void SetClearColor(int r, int g, int b);
void ClearScreen();

// Draws cell `frame` with its handle at (x, y) under the current draw state: texel (u, v),
// relative to the handle, lands at (x + sx·u·cos a − sy·v·sin a, y + sx·u·sin a + sy·v·cos a).
void DrawSprite(TImage* image, float x, float y, int frame);

void SetBlendMode(int mode);  // BLEND_MASK or BLEND_ALPHA (platform_codes.h)
// Multiplies texel alpha; clamped to [0, 1] and applied as trunc(a · 255) / 255.
void SetDrawAlpha(float alpha);
// Degrees; positive turns clockwise on screen.
void SetDrawRotation(float degrees);
void SetDrawScale(float sx, float sy);

// Presents the frame: it waits for vertical sync where OpenScreen found it, otherwise for the
// software pacer's next slot (late frames are not made up). `sync` changes nothing here: every
// frame is paced that way, and the game passes -1.
void ShowFrame(int sync);

// ---- Input (polled: each query first processes the pending system input events) --------------
// A query processes a bounded number of them (kInputEventsPerQuery in backend.h); under a flood
// of input the rest stay queued, in order, for the next queries.
// Keys are Windows virtual-key codes (KEY_ENTER, KEY_ESCAPE), buttons numbered from MOUSE_LEFT = 1
// (platform_codes.h).

int KeyPresses(int key);      // presses since the previous call for this key; resets the count
int KeyHeld(int key);         // 1 while the key is down
int MouseClicks(int button);  // like KeyPresses, for a mouse button
int PointerX();               // display pixels of the last pointer movement
int PointerY();
void ShowPointer();  // show and hide do not nest
void HidePointer();

// ---- Clock, random numbers, outside world ----------------------------------------------------

// Milliseconds from an arbitrary origin as a signed 32-bit count that wraps; use differences.
int32_t ClockMillis();

// Park–Miller generator (multiplier 48271, modulus 2^31 − 1) starting from state 4660 in every
// run, so a run's draws are always the same sequence.
double RandomReal(double a, double b);  // uniform in [lo, hi); a when the bounds are equal
int RandomInt(int a, int b);            // uniform over lo..hi inclusive

// Asks the system's browser to open the address and returns at once; never through a shell.
void OpenWebLink(const char* url);
// Writes the text, CR and LF to standard output and flushes.
void ConsoleLine(const char* text);
