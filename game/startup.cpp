// Start-up: the window title and icon, the embedded pictures, every image but the font, the display, the
// splash, the font strip, then the game itself.
#include "embedded_pictures.h"
#include "game.h"
#include "picture_catalogue.h"

GameState game;

void LoadImages() {
  game.imgBackground = LoadSprite(pictures::clouds2_jpg.location, LOAD_AUTOMATIC);
  game.imgCrosshair = LoadSprite(pictures::prisel_png.location, LOAD_AUTOMATIC);
  game.imgMenu = LoadSprite(pictures::menu_jpg.location, LOAD_AUTOMATIC);
  game.imgMenuPause = LoadSprite(pictures::menupause_jpg.location, LOAD_AUTOMATIC);
  game.imgMenuComplete = LoadSprite(pictures::menucomp_jpg.location, LOAD_AUTOMATIC);
  game.imgRedBalloon = LoadSprite(pictures::baloon1_png.location, LOAD_AUTOMATIC);
  game.imgExplosion = LoadSprite(pictures::explode_png.location, LOAD_AUTOMATIC);
  game.imgGreenBalloon =
      LoadSpriteStrip(pictures::baloon2anim_png.location, 100, 267, 0, 5, LOAD_AUTOMATIC);
  game.imgLogo = LoadSprite(pictures::logo_png.location, LOAD_AUTOMATIC);
  game.imgBlast = LoadSpriteStrip(pictures::greenanim_png.location, 128, 128, 0, 26, LOAD_AUTOMATIC);
}

GameProgress ReadProgress() { return {game.score, game.currentLevel}; }

void LoadPicturesAndOpenDisplay() {
  RegisterEmbeddedPictures();
  LoadImages();
  // The three lists are part of the state, created empty with it.
  OpenScreen(game.screenWidth, game.screenHeight, 32, 85, 0);
}

int StartGame() {
  SetAppTitle("Cloudpop v1.0_demo");
  SetAppIcon(pictures::icon_64_png.location);
  LoadPicturesAndOpenDisplay();
  ShowSplash();
  // The splash leaves the alpha just below 0, which would hide everything drawn after it.
  SetDrawAlpha(1.0f);
  // Loaded with the display open, so the strip is masked and filtered.
  LoadFontStrip(pictures::font_png.location);
  PlayGame();
  return 0;
}
