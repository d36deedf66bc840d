// Start-up: the window title and icon, the embedded pictures, every image but the font, the display, the
// splash, the font strip, then the game itself.
#include "embedded_pictures.h"
#include "game.h"

GameState game;

void LoadImages() {
  game.imgBackground = LoadSprite("incbin::images/clouds2.jpg", LOAD_AUTOMATIC);
  game.imgCrosshair = LoadSprite("incbin::images/prisel.png", LOAD_AUTOMATIC);
  game.imgMenu = LoadSprite("incbin::images/menu.jpg", LOAD_AUTOMATIC);
  game.imgMenuPause = LoadSprite("incbin::images/menupause.jpg", LOAD_AUTOMATIC);
  game.imgMenuComplete = LoadSprite("incbin::images/menucomp.jpg", LOAD_AUTOMATIC);
  game.imgRedBalloon = LoadSprite("incbin::images/baloon1.png", LOAD_AUTOMATIC);
  game.imgExplosion = LoadSprite("incbin::images/explode.png", LOAD_AUTOMATIC);
  game.imgGreenBalloon =
      LoadSpriteStrip("incbin::images/baloon2anim.png", 100, 267, 0, 5, LOAD_AUTOMATIC);
  game.imgLogo = LoadSprite("incbin::images/logo.png", LOAD_AUTOMATIC);
  game.imgBlast = LoadSpriteStrip("incbin::images/greenanim.png", 128, 128, 0, 26, LOAD_AUTOMATIC);
}

GameProgress ReadProgress() { return {game.score, game.currentLevel}; }

int StartGame() {
  SetAppTitle("Cloudpop v1.0_demo");
  SetAppIcon("incbin::icons/icon-64.png");
  RegisterEmbeddedPictures();
  LoadImages();
  // The three lists are part of the state, created empty with it.
  OpenScreen(game.screenWidth, game.screenHeight, 32, 85, 0);
  ShowSplash();
  // The splash leaves the alpha just below 0, which would hide everything drawn after it.
  SetDrawAlpha(1.0f);
  // Loaded with the display open, so the strip is masked and filtered.
  LoadFontStrip("incbin::images/font.png");
  PlayGame();
  return 0;
}
