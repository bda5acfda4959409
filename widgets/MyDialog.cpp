/*
 * Runs a modal box from opening to closing. After init(), initDialog() places the pictures and
 * raises the shared Data::isDialog flag; a touch then shrinks a button on press and decides on
 * release. Confirming goes through okCallback(), which queues the action and then closes, while
 * cancelling goes straight to close(). Each way out passes through releaseFlag(), so the flag is
 * cleared whichever comes first.
 */
#include "widgets/MyDialog.h"

#include <cmath>

#include "data/Data.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "widgets/VisibleRect.h"

namespace {
constexpr int kDialogSheet = 16;
constexpr float kPressedScale = 0.9f;
}  // namespace

MyDialog* MyDialog::create() { return engine::createWith(&MyDialog::init); }

bool MyDialog::init() {
  engine::Size frame = engine::Director::getInstance()->getFrameSize();
  if (!initWithColor(engine::Color4B{0, 0, 0, 100}, frame.width, frame.height)) return false;
  // close() releases this same sheet.
  Data::sharedData()->initCache(kDialogSheet);
  setTouchPriority(-11);
  setSwallowsTouches(true);
  setTouchEnabled(true);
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

  // Sprites are sized by scale / scaleBase, but offsets are multiplied by scale alone. With scale
  // 1 and scaleBase 2 a sprite is drawn at half size while an offset of 150 stays 150.
  const float s = data->scale / data->scaleBase;
  const engine::Point c = VisibleRect::center();
  auto place = [this, s](engine::Sprite* sprite, engine::Point at) {
    sprite->setPosition(at);
    sprite->setScale(s);
    addChild(sprite, 1);
    return sprite;
  };
  place(engine::Sprite::createWithSpriteFrameName("dialog_frame.png"), c);
  place(kind > 1 ? engine::Sprite::create(image) : engine::Sprite::createWithSpriteFrameName(image),
        c + engine::Point(0, 50) * data->scale);
  okBtn = place(engine::Sprite::createWithSpriteFrameName("dialog_ok1.png"),
                c + engine::Point(-168, -150) * data->scale);
  cancelBtn = place(engine::Sprite::createWithSpriteFrameName("dialog_cancle1.png"),
                    c + engine::Point(152, -150) * data->scale);
  // A lone OK moves to the midpoint of the two button places: (-168 + 152) / 2 = -8. Cancel is
  // hidden rather than removed, so the touch code checks visibility before it reacts.
  if (kind >= 1) {
    okBtn->setPosition(c + engine::Point(-8, -150) * data->scale);
    cancelBtn->setVisible(false);
  }
}

void MyDialog::focusTargets(std::vector<FocusTarget>& out) const {
  addFocus(out, okBtn);
  addFocus(out, cancelBtn);
}

bool MyDialog::onTouchBegan(engine::Touch* touch) {
  const engine::Point p = convertTouchToNodeSpace(touch);
  // Computed from the normal scale, not from the button's present one, so repeated presses do not
  // shrink it further.
  const float pressed = kPressedScale * Data::sharedData()->scale / Data::sharedData()->scaleBase;
  for (engine::Sprite* btn : {okBtn, cancelBtn}) {
    if (btn != nullptr && btn->isVisible() && btn->boundingBox().containsPoint(p)) {
      btn->setScale(pressed);
    }
  }
  return true;
}

void MyDialog::onTouchEnded(engine::Touch* touch) {
  Data* data = Data::sharedData();
  const float normal = data->scale / data->scaleBase;
  for (engine::Sprite* btn : {okBtn, cancelBtn}) {
    if (btn != nullptr) btn->setScale(normal);
  }
  if (kind == 1) {
    close();
    return;
  }
  const engine::Point p = convertTouchToNodeSpace(touch);
  // The margin for a release is 20 design units cut to a whole number: at scale 0.72, 14.4 becomes
  // 14. The press look tests the bare box, so a release just outside a button can count without
  // that look.
  const float m = std::trunc(20 * data->scale);
  const engine::Rect grow(-m, -m, m, m);
  if (okBtn != nullptr && okBtn->isVisible() &&
      data->getRect(okBtn->boundingBox(), grow).containsPoint(p)) {
    okCallback();
  } else if (cancelBtn != nullptr && cancelBtn->isVisible() &&
             data->getRect(cancelBtn->boundingBox(), grow).containsPoint(p)) {
    close();
  }
}

void MyDialog::okCallback() {
  releaseFlag();
  engine::Node* scene = engine::Director::getInstance()->getRunningScene();
  // The queued action holds its own reference to the target, because close() drops the dialog's.
  // With no running scene the action is skipped and the dialog still closes.
  if (onOk && scene != nullptr) {
    // Queued on the scene, so it runs once the dialog is gone (and may open the next one).
    scene->runAction(engine::CallFunc::create(
        [action = std::move(onOk), keep = target]() { action(); }));
  }
  // A moved-from function has no specified content, so it is emptied explicitly; a second call
  // then finds nothing to run.
  onOk = nullptr;
  close();
}

void MyDialog::close() {
  releaseFlag();
  Data::sharedData()->releaseCache(kDialogSheet);
  // Closing happens inside this dialog's own touch handler: keep it alive to the end of the frame.
  retain();
  autorelease();
  removeFromParentAndCleanup(true);
  removeAllChildrenWithCleanup(true);
  // The children are gone by now, so the pointers are cleared; the touch handlers test for null.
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
  engine::LayerColor::onExit();
}
