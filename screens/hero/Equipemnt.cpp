#include "screens/hero/Equipemnt.h"

#include <algorithm>

#include "data/Counters.h"
#include "data/Data.h"
#include "engine/core/Director.h"
#include "screens/ProgressionRules.h"
#include "screens/ProgressionViews.h"
#include "screens/hero/HeroView.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

namespace {
constexpr int kPanelOpacity = 50;
constexpr float kGrow = 20;

const char* useFrame(bool fromSlot, bool pressed) {
  if (fromSlot) return pressed ? "rw_down2.png" : "rw_down1.png";
  return pressed ? "rw_use2.png" : "rw_use1.png";
}
}  // namespace

Equipemnt* Equipemnt::create() { return engine::createWith(&Equipemnt::init); }

bool Equipemnt::init() {
  if (!initScreen(kDim)) return false;
  setOpacity(kPanelOpacity);
  return true;
}

void Equipemnt::initEqui(HeroView* owner) {
  hero = owner;
  Data* data = Data::sharedData();
  using place::at;
  const int id = getTag();
  const GoodsInfo g = data->getGoodsInfo(id);
  panelFrame = place::frame(this, "rw_frame.png", at(82, 103), 1);
  place::frame(this, data->getGoodsStr(id, 0), at(0, 155), 1);
  place::frame(this, data->getGoodsStr(id, 1), at(143, 180), 1);
  place::picture(this, progression::levelPicture(g.level), at(143, 140), 1);

  const char* caption = "Util/txt_mofa.png";
  int figure = truncToInt(100 * g.skills[static_cast<size_t>(
                              std::min(std::max(g.level, 0), kMaxGoodsLevel))]);
  if (g.goodsType == progression::kWeapon) {
    caption = "Util/txt_gongji.png";
    figure = g.current().attack;
  } else if (g.goodsType == progression::kArmour) {
    caption = g.goodsClass == 0 ? "Util/txt_hp.png" : "Util/txt_fangyu.png";
    figure = g.current().defense;
  }
  place::picture(this, caption, at(143, 104), 1);
  progression::addNumber(this, figure, "Util/number_bai.png", 147, 100, 0.5f);
  const bool fromSlot = hero != nullptr && hero->fromSlot;
  useBtn = place::frame(this, useFrame(fromSlot, false), at(12, 40), 1);
  deleteBtn = place::frame(this, "rw_delete1.png", at(162, 40), 1);

  // Both buttons lie inside the frame; a tap inside it on neither does nothing, one beside it
  // closes the panel. Every button under the finger shows pressed.
  buttons.press = ButtonTable::Press::every;
  buttons.add({.node = useBtn,
               .grow = {kGrow, kGrow},
               .look = ButtonLook::frames(useFrame(fromSlot, false), useFrame(fromSlot, true)),
               .action = [this] { use(); },
               .click = Click::none});
  buttons.add({.node = deleteBtn,
               .grow = {kGrow, kGrow},
               .look = ButtonLook::frames("rw_delete1.png", "rw_delete2.png"),
               .action =
                   [this] {
                     Data::sharedData()->toDialog("d_t_delete.png", &Equipemnt::deletecallback,
                                                  this, kConfirmDialog);
                   },
               .click = Click::none});
  buttons.add({.node = panelFrame, .click = Click::none, .focus = false});
  buttons.anywhere = [this] { close(); };
  // The panel has no close button: a finger taps beside it, so the back key does.
  buttons.addFocusSource(1, [](std::vector<FocusTarget>& out) {
    FocusTarget beside;
    const engine::Point corner = VisibleRect::leftBottom();
    beside.area = engine::Rect(corner.x + 2, corner.y + 2, 4, 4);
    beside.ring = false;
    beside.back = beside.backOnly = true;
    out.push_back(beside);
  });
}

void Equipemnt::use() {
  Data* data = Data::sharedData();
  const int id = getTag();
  if (hero != nullptr && hero->fromSlot) {
    const int slot = progression::slotFor(*data, id);
    if (slot >= 0 && data->equiment_used[slot] == id &&
        progression::takeOff(*data, slot) == progression::TakeOffResult::bagFull) {
      data->toDialog("d_t_max.png", nullptr, this, kMessageDialog);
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

void Equipemnt::close() {
  playClick();
  ScreenLayer::close();
}
