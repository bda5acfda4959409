/*
 * Builds the equipment screen and keeps it in step with Data. goodsType, goodsClass and selected
 * together name one item: tabs and icons set them and then call updateEQ, which redraws from them.
 * upgrade and use get the item's id from selectedItem. An upgrade is spread over callbacks:
 * upgrade starts the effect, addlevel pays and redraws, and addlevel2 hides the effect. init must
 * create the sprites before it calls updateEQ, which uses them without null checks.
 */
#include "screens/upgrade/Equipment.h"

#include "data/Data.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "screens/ProgressionRules.h"
#include "screens/ProgressionViews.h"
#include "widgets/FramePanel.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

namespace {
// Offsets from the screen centre in design units, two columns by three rows; the index is the kind
// stored in selected.
constexpr float kIconPlaces[6][2] = {{-200, 96},  {-33, 96},   {-200, -40},
                                     {-33, -40},  {-200, -175}, {-33, -175}};
// Each box lies 5 units right of and 10 below its icon, so the two tables must change together.
constexpr float kBoxPlaces[6][2] = {{-195, 86},  {-28, 86},   {-195, -50},
                                    {-28, -50},  {-195, -185}, {-28, -185}};
// Class button pictures by goods type, in the order of the buttons.
constexpr const char* kClassFrames[2][3] = {
    {"equipment_change1.png", "equipment_change3.png", "equipment_change2.png"},
    {"equipment_change5.png", "equipment_change4.png", "equipment_change6.png"}};
}  // namespace

Equipment* Equipment::create() { return engine::createWith(&Equipment::init); }

bool Equipment::init() {
  if (!initScreen(kDim)) return false;
  Data* data = Data::sharedData();
  const float k = data->scale;
  // Positions are multiplied by k and sprites are scaled by s. With scale 1.5 and scaleBase 2, an
  // offset of 50 becomes 75 and a sprite is drawn at 0.75.
  const float s = k / data->scaleBase;
  selected = goodsType = goodsClass = 0;
  setPosition(engine::Point(0, 0));
  // The sheets come first, because the sprites below are made from frame names.
  data->initCache(kUpgradeSheets);
  engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("skill/sjtx.plist");

  const engine::Point c = VisibleRect::center();
  addFramePanel(this, c + engine::Point(50, 0) * k, s, 1);
  engine::Node* holder = engine::Node::create();
  // A plain offset without the centre, because the children's place::at already counts from it:
  // the box at x -158 ends up 118 units left of the centre.
  holder->setPosition(engine::Point(40, 15) * k);
  addChild(holder, 1);
  using place::at;
  place::picture(holder, "bg/kuang11.png", at(-158, -11), 1)->setScale(0.952f * s, 2.356f * s);
  place::picture(holder, "bg/kuang11.png", at(214, 134), 1);
  place::picture(holder, "bg/kuang11.png", at(209, -130), 1)->setScale(s, 1.261f * s);

  closeBtn = place::picture(this, progression::kClose, at(427, 260), 1);
  static constexpr float kClassY[3] = {15, -76, -163};
  for (int t = 0; t < 3; ++t) {
    classTabs[t] = place::frame(this, kClassFrames[0][t], at(-335, kClassY[t]), 1);
  }
  typeTabs[0] = place::frame(this, "equipment_wuqi1.png", at(-204, 207), 1);
  typeTabs[1] = place::frame(this, "equipment_zhuangbei1.png", at(-39, 209), 1);
  place::picture(this, "bg/kuang04.png", at(180, 150), 1);
  upgradeBtn = place::frame(this, "equipment_update.png", at(157, -201), 1);
  useBtn = place::frame(this, "equipment_use.png", at(340, -198), 1);
  selectMarker = place::frame(this, "update_bg.png", at(-200, 96), 1);
  selectMarker->setVisible(false);
  for (const auto& b : kBoxPlaces) place::frame(this, "equipment_boxbg.png", at(b[0], b[1]), 1);
  for (int i = 0; i < 6; ++i) {
    // Created without a picture; updateEQ gives each icon the frame of the current type and class.
    itemIcons[i] = engine::Sprite::create();
    itemIcons[i]->setPosition(c + engine::Point(kIconPlaces[i][0], kIconPlaces[i][1]) * k);
    itemIcons[i]->setScale(s);
    addChild(itemIcons[i], 1);
  }
  bigIcon = engine::Sprite::create();
  bigIcon->setPosition(c + engine::Point(180, 150) * k);
  bigIcon->setScale(1.4f * s);
  addChild(bigIcon, 1);
  // The name, level and figure label pictures set from here on are starting ones; updateEQ
  // replaces them for the selected item.
  nameImage = place::frame(this, "agt_jian6_txt.png", at(242, -67), 1);
  levelImage = place::picture(this, "Util/txt_level1.png", at(332, 180), 1);
  levelImage->setScale(1.4f * s);
  priceLabel = place::picture(this, "Util/txt_gouyu.png", at(333, 91), 1);
  priceNumber = progression::addNumber(this, 0, progression::kDigitsGold, 357, 91, 0.6f);
  figureLabel = place::picture(this, "Util/txt_mofa.png", at(333, 132), 1);
  figureNumber = progression::addNumber(this, 0, progression::kDigitsGold, 357, 130, 0.6f);
  // Fills both effect pointers, which upgrade passes to startUpgrade and addlevel2 uses to hide
  // the effect.
  progression::addUpgradeEffect(this, 180, 151, 1.17f, &upgradeFlash, &upgradeAnim);
  updateEQ();
  initButtons();
  return true;
}

// Returns -1 when nothing is selected; upgrade and use then stop before any sound or dialog.
int Equipment::selectedItem() const {
  if (selected < 0) return -1;
  return Data::sharedData()->getOnlyId(goodsType, goodsClass, selected);
}

// Has to run after each change of type, class or selection and after an item's level or wear
// changes. It may also drop the selection itself, so callers should read selected again
// afterwards.
void Equipment::updateEQ() {
  Data* data = Data::sharedData();
  const float s = data->scale / data->scaleBase;
  const bool weapons = goodsType == progression::kWeapon;
  typeTabs[0]->setDisplayFrameName(weapons ? "equipment_wuqi2.png" : "equipment_wuqi1.png");
  typeTabs[1]->setDisplayFrameName(weapons ? "equipment_zhuangbei1.png"
                                           : "equipment_zhuangbei2.png");
  // The picture depends only on the goods type; the chosen class is told apart by size, 1.4
  // against 1.1.
  for (int t = 0; t < 3; ++t) {
    classTabs[t]->setDisplayFrameName(kClassFrames[weapons ? 0 : 1][t]);
    classTabs[t]->setScale((t == goodsClass ? 1.4f : 1.1f) * s);
  }
  for (int i = 0; i < progression::kKindsPerClass; ++i) {
    const int item = data->getOnlyId(goodsType, goodsClass, i);
    const GoodsInfo g = data->getGoodsInfo(item);
    itemIcons[i]->setVisible(g.hold != 0 || progression::isOwned(*data, item));
    // Set on hidden icons too, so an icon that appears later already has the right picture.
    itemIcons[i]->setDisplayFrameName(data->getGoodsStr(goodsType, goodsClass, i, 0));
  }
  // The tabs select kind 0 without knowing whether it is shown. If its icon is hidden, the
  // selection becomes -1 and the whole detail side disappears.
  if (!itemIcons[0]->isVisible() && selected == 0) selected = -1;
  const bool shown = selected >= 0;
  for (engine::Node* n : std::initializer_list<engine::Node*>{
           selectMarker, nameImage, bigIcon, levelImage, figureNumber, priceNumber, figureLabel,
           priceLabel}) {
    n->setVisible(shown);
  }
  // Must stay ahead of the lines below: a selection of -1 would index outside itemIcons.
  if (!shown) return;
  selectMarker->setPosition(itemIcons[selected]->getPosition());
  const GoodsInfo g = data->getGoodsInfo(selectedItem());
  if (weapons) {
    figureNumber->UpdateNumber(g.current().attack);
    figureLabel->setTextureFile("Util/txt_gongji.png");
  } else {
    // Each armour class takes its figure from defense; only the label differs, with class 0 using
    // the txt_hp picture.
    figureNumber->UpdateNumber(g.current().defense);
    figureLabel->setTextureFile(goodsClass == 0 ? "Util/txt_hp.png" : "Util/txt_fangyu.png");
  }
  priceNumber->UpdateNumber(progression::shownUpgradePrice(g));
  nameImage->setDisplayFrameName(data->getGoodsStr(goodsType, goodsClass, selected, 2));
  bigIcon->setDisplayFrameName(data->getGoodsStr(goodsType, goodsClass, selected, 0));
  levelImage->setTextureFile(progression::levelPicture(g.level));
}

// Close, the class tabs, upgrade, wear, the type tabs and the kinds, hit in that order; the tabs
// and the kinds act as the touch begins. Keys go upgrade, the type and class tabs, the kinds,
// wear; back is the close button.
void Equipment::initButtons() {
  // Tabs and kinds get no pressed look; updateEQ shows their state through frames, scale and the
  // marker.
  const ButtonLook unchanged;
  buttons.add({.node = closeBtn,
               .grow = {50, 50},
               .look = ButtonLook::pictures(progression::kClose, progression::kClosePressed),
               .action = [this] { close(); },
               .back = true,
               .click = Click::before,
               .focusRank = 5});
  for (int t = 0; t < 3; ++t) {
    buttons.add({.node = classTabs[t],
                 .grow = {10, 10},
                 .look = unchanged,
                 .action =
                     [this, t] {
                       goodsClass = t;
                       // Starts again at the first kind, since the old index would name a
                       // different item in the new class.
                       selected = 0;
                       updateEQ();
                     },
                 .onBegan = true,
                 .focusRank = 2});
  }
  // upgrade plays the click itself, after it has found a selected item, so the button adds none.
  buttons.add({.node = upgradeBtn,
               .grow = {30, 30},
               .look = ButtonLook::frames("equipment_update.png", "equipment_updated.png"),
               .action = [this] { upgrade(); },
               .click = Click::none});
  buttons.add({.node = useBtn,
               .grow = {30, 30},
               .look = ButtonLook::frames("equipment_use.png", "equipment_used.png"),
               .action = [this] { use(); },
               .click = Click::none,
               .focusRank = 4});
  // Indexed by goods type, so kWeapon and kArmour have to be 0 and 1.
  static constexpr float kTypeGrowDown[2] = {30, 20};
  for (int type : {progression::kWeapon, progression::kArmour}) {
    buttons.add({.node = typeTabs[type],
                 .grow = {30, kTypeGrowDown[type]},
                 .look = unchanged,
                 .action =
                     [this, type] {
                       // goodsClass is kept: from kind 3 of weapon class 2 the tab leads to kind 0
                       // of armour class 2.
                       goodsType = type;
                       selected = 0;
                       updateEQ();
                     },
                 .onBegan = true,
                 .focusRank = 1});
  }
  for (int i = 0; i < 6; ++i) {
    buttons.add({.node = itemIcons[i],
                 .grow = {30, 20},
                 .look = unchanged,
                 .action =
                     [this, i] {
                       selected = i;
                       updateEQ();
                     },
                 .onBegan = true,
                 .focusRank = 3});
  }
}

void Equipment::upgrade() {
  const int item = selectedItem();
  if (item < 0) return;
  Data* data = Data::sharedData();
  playClick();
  // Armour ends here with a message, which is why addlevel can pay with the weapon type fixed.
  if (goodsType != progression::kWeapon) {
    data->toDialog("teach/d_t_notused.png", nullptr, this, kFileMessageDialog);
    return;
  }
  // Payment and hiding run later as callbacks, so the item is kept in pendingItem. Asking
  // selectedItem at that point could charge for another item if the player has switched tabs
  // meanwhile.
  progression::startUpgrade(this, item, pendingItem, upgradeFlash, upgradeAnim, levelImage,
                            [this] { addlevel(); }, [this] { addlevel2(); });
}

void Equipment::addlevel() {
  // The item taken at the tap, whatever the tabs show since.
  progression::payUpgrade(pendingItem, progression::kWeapon);
  // Redraws the current selection, which may no longer be the item just paid for.
  updateEQ();
}

void Equipment::addlevel2() { progression::hideUpgradeEffect(upgradeFlash, upgradeAnim); }

// Tries to wear the selected item. wearItem decides and changes Data; the redraw and the click
// follow a refusal as well, while the dialog appears only when the item was accepted.
void Equipment::use() {
  const int item = selectedItem();
  if (item < 0) return;
  Data* data = Data::sharedData();
  const progression::WearResult r = progression::wearItem(*data, item);  // saves, when worn
  updateEQ();
  if (r != progression::WearResult::refused) {
    data->toDialog("d_t_usedok.png", nullptr, this, kMessageDialog);
  }
  playClick();
}
