#pragma once
// The title screen: animated backdrop, new game, continue, help, about, the music toggle, the
// settings, the first-start set-up, the daily check and the exit question on the back key (and
// on the quit button, which a desktop build shows).
#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class GameMenu : public ScreenLayer {
 public:
  static GameMenu* create();
  bool init() override;

  // The confirm action of the menu's dialogs (new game or leave, by dialogKind).
  void okCallback();
  void showDay();
  // A save that was never started gets the first skills; the menu saves right after. Also run
  // by a launch that goes straight to a battle.
  static void firstStart();

  void keyBackClicked() override;
  const char* typeName() const override { return "GameMenu"; }

  engine::Sprite* newBtn = nullptr;
  engine::Sprite* continueBtn = nullptr;
  engine::Sprite* helpBtn = nullptr;
  engine::Sprite* aboutBtn = nullptr;
  engine::Sprite* musicBtn = nullptr;
  engine::Sprite* settingsBtn = nullptr;
  engine::Sprite* quitBtn = nullptr;  // null where the build has no quit button
  // Whether this build shows the quit button (not the web's, nor a phone's: AB_QUIT_BUTTON).
  static bool hasQuitButton();
  // 0: the open question is "start a new game", 1: "leave the game".
  int dialogKind = 0;
  bool isReady = false;

 private:
  void initUI();
  void toggleMusic();
  void pressNew();
  void addButtons();
  engine::Sprite* addFrameLoop(const char* pattern, engine::Point at, float scale, int z);
  engine::Sprite* put(engine::Sprite* sprite, engine::Point at, float scale, int z);
  engine::Sprite* addPicture(const char* file, engine::Point at, float scale, int z);
  engine::Sprite* addFrame(const char* frame, engine::Point at, float scale, int z);
};
