#include "widgets/MyDialog.h"

#include "data/Data.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"

namespace {
constexpr float kPressed = 0.9f;
constexpr float kGrow = 20;
}  // namespace

MyDialog* MyDialog::create() { return engine::createWith(&MyDialog::init); }

bool MyDialog::init() {
  if (!initScreen(kDim, kDialogPriority)) return false;
  Data::sharedData()->initCache(kDialogSheets);
  return true;
}

void MyDialog::initDialog(const std::string& image, std::function<void()> action,
                          engine::Ref* owner, int k) {
  Data* data = Data::sharedData();
  target = owner;
  kind = k;
  onOk = std::move(action);
  data->isDialog = 1;
  holdsFlag = true;

  place::frame(this, "dialog_frame.png", place::at(0, 0), 1);
  if (kind >= kFileMessageDialog) {
    place::picture(this, image, place::at(0, 50), 1);
  } else {
    place::frame(this, image, place::at(0, 50), 1);
  }
  okBtn = place::frame(this, "dialog_ok1.png", place::at(-168, -150), 1);
  cancelBtn = place::frame(this, "dialog_cancle1.png", place::at(152, -150), 1);
  if (kind >= kMessageDialog) {
    okBtn->setPosition(place::at(-8, -150));
    cancelBtn->setVisible(false);
  }

  // Every button under the finger shows pressed, over its picture alone; the press itself
  // counts in the picture grown by whole pixels. A message (kMessageDialog) closes at any tap.
  buttons.press = ButtonTable::Press::every;
  const auto closes = [this] { close(); };
  buttons.add({.node = okBtn,
               .grow = {kGrow, kGrow},
               .look = ButtonLook::shrunk(kPressed),
               .action = kind == kMessageDialog ? std::function<void()>(closes)
                                                : [this] { okCallback(); },
               .click = Click::none,
               .pressOnPicture = true,
               .wholePixels = true});
  // Every question the game asks comes before something that cannot be taken back (leaving,
  // a new game, throwing an item away, paying for a revive): cancel is the safe choice.
  buttons.add({.node = cancelBtn,
               .grow = {kGrow, kGrow},
               .look = ButtonLook::shrunk(kPressed),
               .action = closes,
               .click = Click::none,
               .pressOnPicture = true,
               .wholePixels = true,
               .safeChoice = true});
  if (kind == kMessageDialog) buttons.anywhere = closes;
}

void MyDialog::okCallback() {
  releaseFlag();
  engine::Director* director = engine::Director::getInstance();
  engine::Node* scene = director->getRunningScene();
  std::function<void()> action = std::move(onOk);
  onOk = nullptr;
  if (action && scene != nullptr && director->isPaused()) {
    // Over a paused game (the pause menu) nothing queued would run until it resumes: the answer
    // comes now, once the dialog is gone.
    const engine::RefPtr<engine::Ref> keep = target;
    close();
    action();
    return;
  }
  if (action && scene != nullptr) {
    // Queued on the scene, so it runs once the dialog is gone (and may open the next one).
    scene->runAction(engine::CallFunc::create(
        [action = std::move(action), keep = target]() { action(); }));
  }
  close();
}

void MyDialog::close() {
  releaseFlag();
  Data::sharedData()->releaseCache(kDialogSheets);
  ScreenLayer::close();
  removeAllChildrenWithCleanup(true);
  buttons.clear();
  okBtn = cancelBtn = nullptr;
  target.reset();
}

// One dialog can come here several times, through okCallback(), close() and onExit(). Only the
// first call clears the shared flag, so a later one cannot clear a flag that the next dialog has
// raised.
void MyDialog::releaseFlag() {
  if (!holdsFlag) return;
  holdsFlag = false;
  Data::sharedData()->isDialog = 0;
}

void MyDialog::onExit() {
  // A dialog taken away with its screen (a scene switch, the loading screen) must not leave the
  // flag set, or no dialog could open again.
  releaseFlag();
  ScreenLayer::onExit();
}
