/*
 * Shows the skills of one weapon class, the two slots they are worn in and the details of the
 * picked skill, and lets the player wear, swap and upgrade them. The page's state is three
 * indexes, skillClass, selected and targetSlot; the actions change these or Data and then call
 * updateskill, which redraws from both. init has to create the nodes before the first updateskill
 * and before initButtons, which ties touches to them. An upgrade can outlast its tap, so its skill
 * is held in pendingItem and the work is finished in the callbacks addlevel and addlevel2.
 */
#include "screens/skills/SkillView.h"

#include "data/Data.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "screens/ProgressionRules.h"
#include "screens/ProgressionViews.h"
#include "widgets/FramePanel.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

namespace {
// Offsets from the centre in design units; the index is the skill's number in its class. Backing,
// lock and icon share an entry, so they move together.
constexpr float kSkillPlaces[5][2] = {{-278, 149}, {-67, 155}, {-175, 43}, {-283, -73}, {-69, -63}};
constexpr float kSlotPlaces[2][2] = {{-263, -208}, {-79, -208}};
// Shared by the frame, the backdrop, the large icon and the upgrade effect, which keeps them
// centred on each other.
constexpr float kBigIcon[2] = {128, 151};
constexpr float kSwapPressed = 1.1f;  // the swap button swells while pressed
}  // namespace

SkillView* SkillView::create() { return engine::createWith(&SkillView::init); }

bool SkillView::init() {
  if (!initScreen(kDim)) return false;
  Data* data = Data::sharedData();
  // Two scales: k turns design units into positions, s sizes the pictures. With scale 1.5 and
  // scaleBase 2, an offset of 100 becomes 150 while a picture is drawn at 0.75.
  const float k = data->scale;
  const float s = k / data->scaleBase;
  skillClass = selected = targetSlot = 0;
  // Loaded before the place::frame calls below, which ask for pictures by frame name.
  engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("skill/sjtx.plist");

  using place::at;
  const engine::Point c = VisibleRect::center();
  addFramePanel(this, c + engine::Point(-5, 0) * k, s, 1);
  // Lifts the four backing panels together by 15 units: the first, given -8, ends up at 7.
  engine::Node* holder = engine::Node::create();
  holder->setPosition(engine::Point(0, 15) * k);
  addChild(holder, 1);
  place::picture(holder, "bg/kuang11.png", at(-172, -8), 1)->setScale(0.952f * s, 2.356f * s);
  place::picture(holder, "bg/kuang11.png", at(214, 134), 1);
  place::picture(holder, "bg/kuang11.png", at(209, -130), 1)->setScale(s, 1.261f * s);
  place::picture(holder, "bg/kuang02.png", at(-173, -223), 2)->setScale(1.035f * s, 1.5f * s);

  place::frame(this, "jn_lock1.png", at(-158, 346), 1);
  place::frame(this, "jn_lock2.png", at(151, 356), 1);
  place::frame(this, "jn_title.png", at(2, 267), 1);
  static constexpr const char* kTabs[3] = {"jn_left_btn0.png", "jn_left_btn1.png",
                                           "jn_left_btn2.png"};
  static constexpr float kTabY[3] = {15, -76, -175};
  for (int t = 0; t < 3; ++t) classTabs[t] = place::frame(this, kTabs[t], at(-388, kTabY[t]), 1);
  for (const auto& p : kSkillPlaces) place::frame(this, "jn_skill_bg.png", at(p[0], p[1]), 1);
  for (const auto& p : kSlotPlaces) place::frame(this, "jn_skill_bg.png", at(p[0], p[1]), 1);
  place::frame(this, "jn_skill_bg.png", at(kBigIcon[0], kBigIcon[1]), 1);
  // An empty cell says why: the skill is not owned yet (the shop has it), or the slot waits for
  // one.
  for (int i = 0; i < 5; ++i) {
    skillLocks[i] =
        place::frame(this, "jn_skill_lock.png", at(kSkillPlaces[i][0], kSkillPlaces[i][1]), 1);
  }
  for (int j = 0; j < 2; ++j) {
    slotHints[j] =
        place::frame(this, "jn_slot_empty.png", at(kSlotPlaces[j][0], kSlotPlaces[j][1]), 1);
  }

  // A sprite without a picture, for places where the picture depends on the class or the skill;
  // updateskill supplies it.
  auto empty = [&](float x, float y) {
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setPosition(c + engine::Point(x, y) * k);
    sprite->setScale(s);
    addChild(sprite, 1);
    return sprite;
  };
  for (int i = 0; i < 5; ++i) skillIcons[i] = empty(kSkillPlaces[i][0], kSkillPlaces[i][1]);
  selectMarker = place::frame(this, "jn_skill_bg2.png", at(-278, 149), 1);
  selectMarker->setVisible(false);
  for (int j = 0; j < 2; ++j) slotIcons[j] = empty(kSlotPlaces[j][0], kSlotPlaces[j][1]);
  // Midway between the slots: (-263 - 79) / 2 = -171.
  swapBtn = place::frame(this, "jn_skill_used_change.png", at(-171, -206), 1);

  place::picture(this, "bg/kuang04.png", at(kBigIcon[0], kBigIcon[1]), 1);
  bigIcon = place::picture(this, "skill/j1skill.png", at(kBigIcon[0], kBigIcon[1]), 1);
  bigIcon->setScale(1.5f * s);
  // Starts on the first slot, to match the targetSlot of 0 set above.
  slotMarker = place::frame(this, "jn_skill_bg2.png", at(-263, -208), 1);
  levelImage = place::picture(this, "Util/txt_level1.png", at(284, 186), 1);
  levelImage->setScale(1.5f * s);
  priceLabel = place::picture(this, "Util/txt_gouyu.png", at(283, 91), 1);
  priceNumber = progression::addNumber(this, 0, progression::kDigitsGold, 307, 91, 0.6f);
  figureLabel = place::picture(this, "Util/txt_mofa.png", at(283, 132), 1);
  figureNumber = progression::addNumber(this, 0, progression::kDigitsGold, 307, 132, 0.6f);
  nameImage = empty(199, -59);
  useBtn = place::frame(this, "equipment_use.png", at(102, -200), 1);
  upgradeBtn = place::frame(this, "equipment_update.png", at(282, -200), 1);
  closeBtn = place::picture(this, progression::kClose, at(382, 265), 1);
  // Fills in upgradeFlash and upgradeAnim, which upgrade and addlevel2 hand on later.
  progression::addUpgradeEffect(this, kBigIcon[0], kBigIcon[1], 1, &upgradeFlash, &upgradeAnim);
  // Reaches nearly every node made above without a null check, so it cannot move further up.
  updateskill();
  initButtons();
  return true;
}

// Redraws tabs, slots, skills and details from the three indexes and Data. It changes none of
// these, so an action sets its values first and calls this last.
void SkillView::updateskill() {
  Data* data = Data::sharedData();
  const float s = data->scale / data->scaleBase;
  const int w = skillClass;
  bool anySlot = false;
  for (int t = 0; t < 3; ++t) classTabs[t]->setScale((t == w ? 1.4f : 1.1f) * s);
  for (int j = 0; j < 2; ++j) {
    // Each slot is first shown as empty and filled only if skillPicture gives a file name, so a
    // slot emptied since the last redraw gets its hint back.
    slotIcons[j]->setVisible(false);
    slotHints[j]->setVisible(true);
    const std::string picture = progression::skillPicture(w, data->skill_used[w][j]);
    if (picture.empty()) continue;
    slotIcons[j]->setTextureFile(picture);
    slotIcons[j]->setVisible(true);
    slotHints[j]->setVisible(false);
    anySlot = true;
  }
  // init makes five icons and five locks, so kSkillsPerClass must not go above five.
  for (int i = 0; i < progression::kSkillsPerClass; ++i) {
    const GoodsInfo g = data->getGoodsInfo(data->getOnlyId(progression::kSkill, w, i));
    skillIcons[i]->setTextureFile(progression::skillPicture(w, i));
    skillIcons[i]->setVisible(g.hold != 0);
    skillLocks[i]->setVisible(g.hold == 0);
  }
  // An index outside the class hides the details and ends the redraw before skillIcons[selected]
  // is reached. With five skills, 0 to 4 are shown, -1 and 5 are not.
  const bool shown = selected >= 0 && selected < progression::kSkillsPerClass;
  // The type is spelled out because the list mixes Sprite and MKNumber pointers, from which no
  // common type can be deduced.
  for (engine::Node* n : std::initializer_list<engine::Node*>{
           levelImage, figureNumber, priceNumber, bigIcon, nameImage, figureLabel, priceLabel,
           selectMarker}) {
    n->setVisible(shown);
  }
  if (!shown) return;
  // One filled slot is enough, and it need not be the marked one: with slot 0 empty and slot 1
  // filled, the marker can still stand on slot 0.
  slotMarker->setVisible(anySlot);
  // One reading feeds the figure, the price and the level picture, so the three agree after an
  // upgrade.
  const GoodsInfo g = data->getGoodsInfo(data->getOnlyId(progression::kSkill, w, selected));
  const progression::SkillFigure figure = progression::skillFigure(w, selected, g.level);
  figureNumber->UpdateNumber(figure.value);
  figureLabel->setTextureFile(figure.label);
  selectMarker->setPosition(skillIcons[selected]->getPosition());
  priceNumber->UpdateNumber(progression::shownSkillPrice(g));
  bigIcon->setTextureFile(progression::skillPicture(w, selected));
  nameImage->setDisplayFrameName(data->getGoodsStr(progression::kSkill, w, selected, 2));
  levelImage->setTextureFile(progression::levelPicture(g.level));
}

// Close, the class tabs, wear, upgrade, the skills, swap and the slots, hit in that order; the
// tabs, the skills and the slots act as the touch begins. Wear comes before upgrade: where
// upgrade's grown area reaches over wear's picture, the finger is on wear, which shows pressed
// and acts. Keys go upgrade, the tabs, the skills, the slots, swap, wear; back is the close
// button. The screen plays no sounds.
void SkillView::initButtons() {
  // The default look, for buttons whose answer to a touch is the redraw of the page.
  const ButtonLook unchanged;
  buttons.add({.node = closeBtn,
               .grow = {50, 30},
               .look = ButtonLook::pictures(progression::kClose, progression::kClosePressed),
               .action = [this] { close(); },
               .back = true,
               .click = Click::none,
               .focusRank = 6});
  for (int t = 0; t < 3; ++t) {
    buttons.add({.node = classTabs[t],
                 .grow = {20, 20},
                 .look = unchanged,
                 .action =
                     [this, t] {
                       // All three indexes are set before the redraw, since the old pick belonged
                       // to another class. What is worn, in skill_used, is left alone, so looking
                       // through the tabs changes no slot.
                       skillClass = t;
                       selected = 0;
                       targetSlot = 0;
                       updateskill();
                     },
                 .click = Click::none,
                 .onBegan = true,
                 .focusRank = 1});
  }
  buttons.add({.node = useBtn,
               .grow = {50, 50},
               .look = ButtonLook::frames("equipment_use.png", "equipment_used.png"),
               .action = [this] { use(); },
               .click = Click::none,
               .focusRank = 5});
  buttons.add({.node = upgradeBtn,
               .grow = {50, 50},
               .look = ButtonLook::frames("equipment_update.png", "equipment_updated.png"),
               .action = [this] { upgrade(); },
               .click = Click::none});
  for (int i = 0; i < progression::kSkillsPerClass; ++i) {
    buttons.add({.node = skillIcons[i],
                 .grow = {30, 30},
                 .look = unchanged,
                 .action =
                     [this, i] {
                       // Only moves the view; the skill is not worn until use() puts it into
                       // targetSlot.
                       selected = i;
                       updateskill();
                     },
                 .click = Click::none,
                 .onBegan = true,
                 .focusRank = 2});
  }
  buttons.add({.node = swapBtn,
               .grow = {20, 20},
               .look = ButtonLook::shrunk(kSwapPressed),
               .action =
                   [this] {
                     // Swaps the shown class only. selected and targetSlot stay, so the next wear
                     // still goes to the same place on the page, whichever skill is there now.
                     progression::swapSkillSlots(*Data::sharedData(), skillClass);
                     updateskill();
                   },
               .click = Click::none,
               .focusRank = 4});
  for (int j = 0; j < 2; ++j) {
    buttons.add({.node = slotIcons[j],
                 .grow = {20, 20},
                 .look = unchanged,
                 .action = [this, j] { chooseSlot(j); },
                 .click = Click::none,
                 .onBegan = true,
                 .focusRank = 3});
  }
}

// Sets where the next use() puts a skill, without moving one. The marker's position is worked out
// as the slot icons' was in init: at scale 0.5, slot 1 lies 39.5 left of the centre and 104 below
// it.
void SkillView::chooseSlot(int j) {
  Data* data = Data::sharedData();
  targetSlot = j;
  slotMarker->setPosition(VisibleRect::center() +
                          engine::Point(kSlotPlaces[j][0], kSlotPlaces[j][1]) * data->scale);
  updateskill();
}

// Wears the picked skill in the target slot. A skill already placed brings up a message and no
// redraw; any other result redraws the page.
void SkillView::use() {
  if (selected < 0) return;
  Data* data = Data::sharedData();
  const progression::PlaceResult r =
      progression::placeSkill(*data, skillClass, selected, targetSlot);
  if (r == progression::PlaceResult::alreadyPlaced) {
    data->toDialog("d_t_skilling.png", nullptr, this, kMessageDialog);
    return;
  }
  updateskill();
}

void SkillView::upgrade() {
  if (selected < 0) return;
  // Worked out at the tap, because skillClass and selected may change before addlevel runs.
  const int item = Data::sharedData()->getOnlyId(progression::kSkill, skillClass, selected);
  progression::startUpgrade(this, item, pendingItem, upgradeFlash, upgradeAnim, levelImage,
                            [this] { addlevel(); }, [this] { addlevel2(); });
}

// Pays first and redraws second, so that level, figure and price are read after the change. If
// class 0's skill was tapped and tab 1 chosen since, the payment is for class 0's skill while the
// redraw shows class 1.
void SkillView::addlevel() {
  // The skill taken at the tap, whatever the class shown since.
  progression::payUpgrade(pendingItem, progression::kSkill);
  updateskill();
}

// Ends the effect only; the payment and the new figures are addlevel's part.
void SkillView::addlevel2() { progression::hideUpgradeEffect(upgradeFlash, upgradeAnim); }
