#pragma once
// The game's one question and message box: a dimmed layer with a frame, a message picture and
// an OK button, with or without cancel. Opened through Data::toDialog, which allows one at a time.
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class MyDialog : public ScreenLayer {
 public:
  static MyDialog* create();
  bool init() override;

  // kind: a DialogKind (data/Codes.h); a confirmation has OK and cancel, a message OK only, any
  // tap closing it unconfirmed, and from kFileMessageDialog up the picture is read from a file.
  // `onOk` runs on the next tick, after the dialog is gone (at once, after it, over a paused
  // game, which has no next tick); `target` is kept alive until then.
  // Keys start on cancel for a question (its safe choice), on OK for a message; the back key
  // does nothing here, so a question is only left by a choice.
  void initDialog(const std::string& image, std::function<void()> onOk, engine::Ref* target,
                  int kind);
  void okCallback();

  void onExit() override;

  int getKind() const { return kind; }
  engine::Sprite* getOkBtn() const { return okBtn; }
  engine::Sprite* getCancelBtn() const { return cancelBtn; }
  const char* typeName() const override { return "MyDialog"; }

 private:
  void close() override;
  void releaseFlag();

  engine::RefPtr<engine::Ref> target;
  int kind = 0;
  engine::Sprite* okBtn = nullptr;
  engine::Sprite* cancelBtn = nullptr;
  std::function<void()> onOk;
  bool holdsFlag = false;  // this dialog set Data::isDialog and must clear it when it goes
};
