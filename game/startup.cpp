// Start-up, from the window's title to the game itself, and the one GameState of the run.
// In order: the window title and icon, the embedded pictures, every image but the font strip,
// the display, the splash, the font strip, then the game.
#include "embedded_pictures.h"
#include "game.h"
#include "picture_catalogue.h"

GameState game;

void LoadImages() {
  game.imgBackground = LoadSprite(pictures::kSky.location, LOAD_AUTOMATIC);
  game.imgCrosshair = LoadSprite(pictures::kCrosshair.location, LOAD_AUTOMATIC);
  game.imgMenu = LoadSprite(pictures::kTitleScreen.location, LOAD_AUTOMATIC);
  game.imgMenuPause = LoadSprite(pictures::kPauseScreen.location, LOAD_AUTOMATIC);
  game.imgMenuComplete = LoadSprite(pictures::kLevelCompleteScreen.location, LOAD_AUTOMATIC);
  game.imgRedBalloon = LoadSprite(pictures::kRedBalloon.location, LOAD_AUTOMATIC);
  game.imgExplosion = LoadSprite(pictures::kRingOfStars.location, LOAD_AUTOMATIC);
  game.imgGreenBalloon =
      LoadSpriteStrip(pictures::kGreenBalloon.location, 100, 267, 0, 5, LOAD_AUTOMATIC);
  game.imgLogo = LoadSprite(pictures::kLogo.location, LOAD_AUTOMATIC);
  game.imgBlast = LoadSpriteStrip(pictures::kFireball.location, 128, 128, 0, 26, LOAD_AUTOMATIC);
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
  SetAppIcon(pictures::kWindowIcon.location);
  LoadPicturesAndOpenDisplay();
  ShowSplash();
  // The splash leaves the alpha just below 0, which would hide everything drawn after it.
  SetDrawAlpha(1.0f);
  // Loaded with the display open, so the strip is masked and filtered.
  LoadFontStrip(pictures::kFont.location);
  PlayGame();
  return 0;
}
