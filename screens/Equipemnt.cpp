/*
 * Builds the panel of one item and turns a tap on it into wearing, taking off, throwing away or
 * closing. The layer's tag must hold the goods index before initEqui runs, and must stay as it is,
 * since use and deletecallback read the item from it again. A touch going down changes only button
 * pictures; its release goes through buttonAt to press, which acts. Wearing and throwing away
 * change the shared Data, refresh the hero screen if there is one, and close the panel.
 */
#include "screens/Equipemnt.h"

#include <algorithm>

#include "data/Counters.h"
#include "data/Data.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "screens/HeroView.h"
#include "screens/ProgressionRules.h"
#include "screens/ProgressionViews.h"
#include "screens/TaskViews.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

Equipemnt* Equipemnt::create() { return engine::createWith(&Equipemnt::init); }

bool Equipemnt::init() {
  if (!taskviews::initLayer(this)) return false;
  setOpacity(50);
  return true;
}

namespace {
const char* useFrame(bool fromSlot, bool pressed) {
  if (fromSlot) return pressed ? "rw_down2.png" : "rw_down1.png";
  return pressed ? "rw_use2.png" : "rw_use1.png";
}
}  // namespace

void Equipemnt::initEqui(HeroView* owner) {
  hero = owner;
  Data* data = Data::sharedData();
  const int id = getTag();
  const GoodsInfo g = data->getGoodsInfo(id);
  panelFrame = taskviews::addFrame(this, "rw_frame.png", 82, 103, 1);
  taskviews::addFrame(this, data->getGoodsStr(id, 0).c_str(), 0, 155, 1);
  taskviews::addFrame(this, data->getGoodsStr(id, 1).c_str(), 143, 180, 1);
  taskviews::addPicture(this, progression::levelPicture(g.level).c_str(), 143, 140, 1);

  // Goods that are neither weapon nor armour keep this caption and figure: the skill value for
  // their level times 100, so 0.25 shows as 25. The level is clamped to 0..kMaxGoodsLevel because
  // it indexes the skills array; a level of -1 reads entry 0.
  const char* caption = "Util/txt_mofa.png";
  int figure = truncToInt(100 * g.skills[static_cast<size_t>(
                              std::min(std::max(g.level, 0), kMaxGoodsLevel))]);
  if (g.goodsType == progression::kWeapon) {
    caption = "Util/txt_gongji.png";
    figure = g.current().attack;
  } else if (g.goodsType == progression::kArmour) {
    // Class 0 armour changes only the caption; the number still comes from the defense field.
    caption = g.goodsClass == 0 ? "Util/txt_hp.png" : "Util/txt_fangyu.png";
    figure = g.current().defense;
  }
  taskviews::addPicture(this, caption, 143, 104, 1);
  progression::addNumber(this, figure, "Util/number_bai.png", 147, 100, 0.5f);
  useBtn = taskviews::addFrame(this, useFrame(hero != nullptr && hero->fromSlot, false), 12, 40, 1);
  deleteBtn = taskviews::addFrame(this, "rw_delete1.png", 162, 40, 1);
}

// The frame is tested first, so any part of a widened button area that reaches past the frame
// counts as outside and closes the panel. Before initEqui there is no frame, and a tap gives none.
Equipemnt::Button Equipemnt::buttonAt(engine::Point p) const {
  if (panelFrame == nullptr) return Button::none;
  if (!panelFrame->boundingBox().containsPoint(p)) return Button::outside;
  if (progression::widened(useBtn, 20, 20).containsPoint(p)) return Button::use;
  if (progression::widened(deleteBtn, 20, 20).containsPoint(p)) return Button::remove;
  return Button::none;
}

bool Equipemnt::onTouchBegan(engine::Touch* touch) {
  if (panelFrame == nullptr) return true;
  const engine::Point p = convertTouchToNodeSpace(touch);
  const bool fromSlot = hero != nullptr && hero->fromSlot;
  if (progression::widened(useBtn, 20, 20).containsPoint(p)) {
    useBtn->setDisplayFrameName(useFrame(fromSlot, true));
  }
  if (progression::widened(deleteBtn, 20, 20).containsPoint(p)) {
    deleteBtn->setDisplayFrameName("rw_delete2.png");
  }
  return true;
}

void Equipemnt::onTouchEnded(engine::Touch* touch) {
  if (panelFrame == nullptr) return;
  // Both pictures go back to normal before press, which may close the panel. The place of release
  // alone decides the action.
  useBtn->setDisplayFrameName(useFrame(hero != nullptr && hero->fromSlot, false));
  deleteBtn->setDisplayFrameName("rw_delete1.png");
  press(buttonAt(convertTouchToNodeSpace(touch)));
}

void Equipemnt::press(Button b) {
  Data* data = Data::sharedData();
  switch (b) {
    case Button::outside:
      close();
      return;
    case Button::use:
      use();
      return;
    case Button::remove:
      data->toDialog("d_t_delete.png", &Equipemnt::deletecallback, this, 0);
      return;
    case Button::none:
      return;
  }
}

void Equipemnt::use() {
  Data* data = Data::sharedData();
  const int id = getTag();
  if (hero != nullptr && hero->fromSlot) {
    // slotFor may give a negative slot, so that test must come before the array lookup. takeOff
    // itself runs inside the condition, and only when the slot still holds this item.
    const int slot = progression::slotFor(*data, id);
    if (slot >= 0 && data->equiment_used[slot] == id &&
        progression::takeOff(*data, slot) == progression::TakeOffResult::bagFull) {
      data->toDialog("d_t_max.png", nullptr, this, 1);
    }
  } else {
    progression::wearItem(*data, id);
  }
  // Both rules save what they changed, once; a refusal changed nothing to save.
  if (hero != nullptr) hero->updatePage();
  close();
}

void Equipemnt::deletecallback() {
  Data* data = Data::sharedData();
  const int id = getTag();
  // A kind can be worn and carried at once (bought again while worn): throwing away the carried
  // one from its cell must not strip the worn one, which keeps the kind's level.
  const bool carriedCopyOfWorn = hero != nullptr && !hero->fromSlot &&
                                 progression::slotFor(*data, id) >= 0 &&
                                 data->equiment_used[progression::slotFor(*data, id)] == id;
  data->subGoods(id, !carriedCopyOfWorn);  // saves, when it took one
  if (hero != nullptr) hero->updatePage();
  close();
}

void Equipemnt::focusTargets(std::vector<FocusTarget>& out) const {
  if (panelFrame == nullptr) return;
  addFocus(out, useBtn);
  addFocus(out, deleteBtn);
  // The panel has no close button: a finger taps beside it, so the back key does.
  FocusTarget beside;
  // The back key taps this 4 by 4 spot, 2 in from the visible corner; it closes the panel only
  // while the spot lies outside the frame.
  const engine::Point corner = VisibleRect::leftBottom();
  beside.area = engine::Rect(corner.x + 2, corner.y + 2, 4, 4);
  beside.ring = false;
  beside.back = beside.backOnly = true;
  out.push_back(beside);
}

void Equipemnt::close() {
  Data::sharedData()->toPlayMusic(progression::kClick, false);
  progression::closeOverlay(this);
}
