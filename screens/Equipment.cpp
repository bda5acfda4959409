/*
 * Lists the items of one goods type and class, shows the details of the selected one, and lets the
 * player upgrade or wear it. The fields goodsType, goodsClass and selected hold the whole choice:
 * press changes them and updateEQ redraws the screen from them, so a change to them must be
 * followed by updateEQ. Tabs and items act when the finger goes down, while close, upgrade and use
 * act when it lifts. An upgrade runs in two parts: upgrade starts the effect, and addlevel applies
 * the result from its callback.
 */
#include "screens/Equipment.h"

#include "data/Data.h"
#include "engine/core/Touch.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "screens/ProgressionRules.h"
#include "screens/ProgressionViews.h"
#include "screens/TaskViews.h"
#include "widgets/FramePanel.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

namespace {
constexpr int kSheets = 13;
// Offsets from the screen centre before scaling, two to a row from the top left. A pair's position
// in the table is its index in itemIcons and the value selected takes. Each box lies 5 to the
// right of its icon and 10 below it: (-200, 96) gives (-195, 86).
constexpr float kIconPlaces[6][2] = {{-200, 96},  {-33, 96},   {-200, -40},
                                     {-33, -40},  {-200, -175}, {-33, -175}};
constexpr float kBoxPlaces[6][2] = {{-195, 86},  {-28, 86},   {-195, -50},
                                    {-28, -50},  {-195, -185}, {-28, -185}};
// Class button pictures by goods type, in the order of the buttons.
constexpr const char* kClassFrames[2][3] = {
    {"equipment_change1.png", "equipment_change3.png", "equipment_change2.png"},
    {"equipment_change5.png", "equipment_change4.png", "equipment_change6.png"}};
}  // namespace

Equipment* Equipment::create() { return engine::createWith(&Equipment::init); }

bool Equipment::init() {
  if (!taskviews::initLayer(this)) return false;
  Data* data = Data::sharedData();
  const float k = data->scale;
  // Positions are multiplied by k and sprite sizes by s. With scale 2 and scaleBase 1.6, an offset
  // of 50 becomes 100 and a sprite is drawn at 1.25 times its size.
  const float s = k / data->scaleBase;
  selected = goodsType = goodsClass = 0;
  setPosition(engine::Point(0, 0));
  // The sheets must be loaded before the pictures below, which are looked up by frame name.
  data->initCache(kSheets);
  engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("skill/sjtx.plist");

  const engine::Point c = VisibleRect::center();
  addFramePanel(this, c + engine::Point(50, 0) * k, s, 1);
  engine::Node* holder = engine::Node::create();
  holder->setPosition(engine::Point(40, 15) * k);
  addChild(holder, 1);
  taskviews::addPicture(holder, "bg/kuang11.png", -158, -11, 1)->setScale(0.952f * s, 2.356f * s);
  taskviews::addPicture(holder, "bg/kuang11.png", 214, 134, 1);
  taskviews::addPicture(holder, "bg/kuang11.png", 209, -130, 1)->setScale(s, 1.261f * s);

  closeBtn = taskviews::addPicture(this, progression::kClose, 427, 260, 1);
  static constexpr float kClassY[3] = {15, -76, -163};
  for (int t = 0; t < 3; ++t) classTabs[t] = taskviews::addFrame(this, kClassFrames[0][t], -335, kClassY[t], 1);
  typeTabs[0] = taskviews::addFrame(this, "equipment_wuqi1.png", -204, 207, 1);
  typeTabs[1] = taskviews::addFrame(this, "equipment_zhuangbei1.png", -39, 209, 1);
  taskviews::addPicture(this, "bg/kuang04.png", 180, 150, 1);
  upgradeBtn = taskviews::addFrame(this, "equipment_update.png", 157, -201, 1);
  useBtn = taskviews::addFrame(this, "equipment_use.png", 340, -198, 1);
  selectMarker = taskviews::addFrame(this, "update_bg.png", -200, 96, 1);
  selectMarker->setVisible(false);
  for (const auto& b : kBoxPlaces) taskviews::addFrame(this, "equipment_boxbg.png", b[0], b[1], 1);
  for (int i = 0; i < 6; ++i) {
    itemIcons[i] = engine::Sprite::create();
    itemIcons[i]->setPosition(c + engine::Point(kIconPlaces[i][0], kIconPlaces[i][1]) * k);
    itemIcons[i]->setScale(s);
    addChild(itemIcons[i], 1);
  }
  bigIcon = engine::Sprite::create();
  bigIcon->setPosition(c + engine::Point(180, 150) * k);
  bigIcon->setScale(1.4f * s);
  addChild(bigIcon, 1);
  nameImage = taskviews::addFrame(this, "agt_jian6_txt.png", 242, -67, 1);
  levelImage = taskviews::addPicture(this, "Util/txt_level1.png", 332, 180, 1);
  levelImage->setScale(1.4f * s);
  priceLabel = taskviews::addPicture(this, "Util/txt_gouyu.png", 333, 91, 1);
  priceNumber = progression::addNumber(this, 0, progression::kDigitsGold, 357, 91, 0.6f);
  figureLabel = taskviews::addPicture(this, "Util/txt_mofa.png", 333, 132, 1);
  figureNumber = progression::addNumber(this, 0, progression::kDigitsGold, 357, 130, 0.6f);
  progression::addUpgradeEffect(this, 180, 151, 1.17f, &upgradeFlash, &upgradeAnim);
  updateEQ();
  return true;
}

// Returns -1 when nothing is selected, and both upgrade and use stop on a negative item.
int Equipment::selectedItem() const {
  if (selected < 0) return -1;
  return Data::sharedData()->getOnlyId(goodsType, goodsClass, selected);
}

void Equipment::updateEQ() {
  Data* data = Data::sharedData();
  const float s = data->scale / data->scaleBase;
  const bool weapons = goodsType == progression::kWeapon;
  typeTabs[0]->setDisplayFrameName(weapons ? "equipment_wuqi2.png" : "equipment_wuqi1.png");
  typeTabs[1]->setDisplayFrameName(weapons ? "equipment_zhuangbei1.png"
                                           : "equipment_zhuangbei2.png");
  for (int t = 0; t < 3; ++t) {
    classTabs[t]->setDisplayFrameName(kClassFrames[weapons ? 0 : 1][t]);
    // The scale is set outright rather than multiplied, so repeated redraws don't make the tabs
    // grow.
    classTabs[t]->setScale((t == goodsClass ? 1.4f : 1.1f) * s);
  }
  for (int i = 0; i < progression::kKindsPerClass; ++i) {
    const int item = data->getOnlyId(goodsType, goodsClass, i);
    const GoodsInfo g = data->getGoodsInfo(item);
    itemIcons[i]->setVisible(g.hold != 0 || progression::isOwned(*data, item));
    itemIcons[i]->setDisplayFrameName(data->getGoodsStr(goodsType, goodsClass, i, 0));
  }
  // A tab press sets selected to 0 without knowing whether that item can be shown. If its icon is
  // hidden, the selection drops to -1 and the details disappear. Other indices need no such test
  // here, because beganAt reports only visible icons.
  if (!itemIcons[0]->isVisible() && selected == 0) selected = -1;
  const bool shown = selected >= 0;
  for (engine::Node* n : std::initializer_list<engine::Node*>{
           selectMarker, nameImage, bigIcon, levelImage, figureNumber, priceNumber, figureLabel,
           priceLabel}) {
    n->setVisible(shown);
  }
  // The code below indexes with selected, so -1 must not get past this point.
  if (!shown) return;
  selectMarker->setPosition(itemIcons[selected]->getPosition());
  const GoodsInfo g = data->getGoodsInfo(selectedItem());
  if (weapons) {
    figureNumber->UpdateNumber(g.current().attack);
    figureLabel->setTextureFile("Util/txt_gongji.png");
  } else {
    figureNumber->UpdateNumber(g.current().defense);
    figureLabel->setTextureFile(goodsClass == 0 ? "Util/txt_hp.png" : "Util/txt_fangyu.png");
  }
  priceNumber->UpdateNumber(progression::shownUpgradePrice(g));
  nameImage->setDisplayFrameName(data->getGoodsStr(goodsType, goodsClass, selected, 2));
  bigIcon->setDisplayFrameName(data->getGoodsStr(goodsType, goodsClass, selected, 0));
  levelImage->setTextureFile(progression::levelPicture(g.level));
}

// The first match wins, so this order settles any overlap between the widened areas. Hidden icons
// are skipped, which keeps a tap from selecting an item that isn't shown.
Equipment::Hit Equipment::beganAt(engine::Point p) const {
  using progression::widened;
  if (widened(closeBtn, 50, 50).containsPoint(p)) return {Target::close, 0};
  for (int t = 0; t < 3; ++t) {
    if (widened(classTabs[t], 10, 10).containsPoint(p)) return {Target::classTab, t};
  }
  if (widened(upgradeBtn, 30, 30).containsPoint(p)) return {Target::upgrade, 0};
  if (widened(useBtn, 30, 30).containsPoint(p)) return {Target::use, 0};
  if (widened(typeTabs[0], 30, 30).containsPoint(p)) return {Target::weaponsTab, 0};
  if (widened(typeTabs[1], 30, 20).containsPoint(p)) return {Target::armourTab, 1};
  for (int i = 0; i < 6; ++i) {
    if (itemIcons[i]->isVisible() && widened(itemIcons[i], 30, 20).containsPoint(p)) {
      return {Target::item, i};
    }
  }
  return {};
}

// Knows only the three buttons that act on release. Tabs and items already acted in onTouchBegan,
// and listing them here would run them a second time.
Equipment::Hit Equipment::endedAt(engine::Point p) const {
  using progression::widened;
  if (widened(closeBtn, 50, 50).containsPoint(p)) return {Target::close, 0};
  if (widened(upgradeBtn, 30, 30).containsPoint(p)) return {Target::upgrade, 0};
  if (widened(useBtn, 30, 30).containsPoint(p)) return {Target::use, 0};
  return {};
}

bool Equipment::onTouchBegan(engine::Touch* touch) {
  const Hit hit = beganAt(convertTouchToNodeSpace(touch));
  switch (hit.target) {
    case Target::close: closeBtn->setTextureFile(progression::kClosePressed); break;
    case Target::upgrade: upgradeBtn->setDisplayFrameName("equipment_updated.png"); break;
    case Target::use: useBtn->setDisplayFrameName("equipment_used.png"); break;
    default: press(hit); break;
  }
  return true;
}

void Equipment::onTouchEnded(engine::Touch* touch) {
  // All three looks are restored wherever the finger lifts, and before press, since closing takes
  // this screen away.
  closeBtn->setTextureFile(progression::kClose);
  upgradeBtn->setDisplayFrameName("equipment_update.png");
  useBtn->setDisplayFrameName("equipment_use.png");
  press(endedAt(convertTouchToNodeSpace(touch)));
}

// Close, upgrade and use return early because they see to their own click and redraw; the tab and
// item cases break out to the shared updateEQ and click at the end.
void Equipment::press(const Hit& hit) {
  Data* data = Data::sharedData();
  switch (hit.target) {
    case Target::close:
      data->toPlayMusic(progression::kClick, false);
      progression::closeOverlay(this);
      return;
    case Target::upgrade:
      upgrade();
      return;
    case Target::use:
      use();
      return;
    case Target::classTab:
      goodsClass = hit.index;
      // An index counts within one type and class, so a new tab starts again at the first item.
      selected = 0;
      break;
    case Target::weaponsTab:
    case Target::armourTab:
      goodsType = hit.target == Target::weaponsTab ? progression::kWeapon : progression::kArmour;
      selected = 0;
      break;
    case Target::item:
      selected = hit.index;
      break;
    case Target::none:
      return;
  }
  updateEQ();
  data->toPlayMusic(progression::kClick, false);
}

void Equipment::focusTargets(std::vector<FocusTarget>& out) const {
  addFocus(out, upgradeBtn);
  for (const engine::Sprite* tab : typeTabs) addFocus(out, tab);
  for (const engine::Sprite* tab : classTabs) addFocus(out, tab);
  for (const engine::Sprite* icon : itemIcons) addFocus(out, icon);
  addFocus(out, useBtn);
  addFocus(out, closeBtn, true);
}

// Nothing is bought here. The tap is checked, the item is kept in pendingItem and the effect
// starts; addlevel does the upgrade when the effect calls back. pendingItem is also the lock: from
// 0 up an upgrade is under way, and -1 means none.
void Equipment::upgrade() {
  const int item = selectedItem();
  if (item < 0) return;
  Data* data = Data::sharedData();
  data->toPlayMusic(progression::kClick, false);
  if (goodsType != progression::kWeapon) {
    data->toDialog("teach/d_t_notused.png", nullptr, this, 2);
    return;
  }
  if (data->getGoodsInfo(item).level >= progression::kMaxLevel) {
    data->toDialog("d_t_maxupdate.png", nullptr, this, 1);
    return;
  }
  // One upgrade at a time: a second tap while the effect plays would pay twice for one look.
  if (pendingItem >= 0) return;
  pendingItem = item;
  // Both callbacks hold a plain pointer to this screen, so they must not run once it is gone.
  // pendingItem is set first because addlevel reads it.
  progression::playUpgradeEffect(upgradeFlash, upgradeAnim, levelImage, [this] { addlevel(); },
                                 [this] { addlevel2(); });
}

void Equipment::addlevel() {
  const int item = pendingItem;
  // Cleared before the upgrade, so the next tap is accepted whatever upgradeItem decides.
  pendingItem = -1;
  // Checked again now: the item was taken at the tap, whatever the tabs show since.
  progression::upgradeItem(*Data::sharedData(), item, progression::kWeapon);
  updateEQ();
}

void Equipment::addlevel2() {
  upgradeFlash->setVisible(false);
  upgradeAnim->setVisible(false);
}

void Equipment::use() {
  const int item = selectedItem();
  if (item < 0) return;
  Data* data = Data::sharedData();
  const progression::WearResult r = progression::wearItem(*data, item);  // saves, when worn
  updateEQ();
  // The dialog appears for every result except a refusal; the redraw and the click happen either
  // way.
  if (r != progression::WearResult::refused) data->toDialog("d_t_usedok.png", nullptr, this, 1);
  data->toPlayMusic(progression::kClick, false);
}
