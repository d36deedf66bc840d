// The renderer chosen for the game's window: a GPU's where the machine has one, else SDL's own.
#pragma once

#include <string>

struct SDL_Window;
struct SDL_Renderer;

// Whether an OpenGL renderer's name (GL_RENDERER) is one drawn by the processor.
bool SoftwareRasteriser(const std::string& openGlRenderer);

struct ChosenRenderer {
  SDL_Renderer* renderer;
  bool vsync;  // made to wait for the display's refresh as it presents
};

// The renderer for the window, or the one SDL_RENDER_DRIVER names; throws DisplayError when none
// can be made.
ChosenRenderer ChooseRenderer(SDL_Window* window);
