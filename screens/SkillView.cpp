/*
 * Draws the skill tree and turns touches into changes of Data. The members skillClass, selected
 * and targetSlot hold what the player is looking at; handlers change them or Data and then call
 * updateskill, which redraws from both. Tabs, skills and slots act on touch down through beganAt,
 * while close, swap, use and upgrade act on release through endedAt and press. An upgrade is
 * spread over time: upgrade remembers the item and starts the effect, addlevel applies it partway
 * through, and addlevel2 hides the effect at the end.
 */
#include "screens/SkillView.h"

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
// Offsets from the visible centre in design units, indexed by skill; background and icon both read
// them, so the two stay stacked.
constexpr float kSkillPlaces[5][2] = {{-278, 149}, {-67, 155}, {-175, 43}, {-283, -73}, {-69, -63}};
// Indexed by slot, for the backgrounds, the icons and the marker in chooseSlot. init starts
// slotMarker at the first pair written out as numbers, so a change here has to be repeated there.
constexpr float kSlotPlaces[2][2] = {{-263, -208}, {-79, -208}};
constexpr float kBigIcon[2] = {128, 151};
}  // namespace

SkillView* SkillView::create() { return engine::createWith(&SkillView::init); }

bool SkillView::init() {
  if (!taskviews::initLayer(this)) return false;
  Data* data = Data::sharedData();
  const float k = data->scale;
  // k stretches offsets and s sizes sprites: with scale 2 and scaleBase 4, an offset of 100
  // becomes 200 and a picture is drawn at half its size.
  const float s = k / data->scaleBase;
  skillClass = selected = targetSlot = 0;
  engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("skill/sjtx.plist");

  const engine::Point c = VisibleRect::center();
  addFramePanel(this, c + engine::Point(-5, 0) * k, s, 1);
  engine::Node* holder = engine::Node::create();
  // The four backing panels hang on one holder, so this offset lifts them together by 15 design
  // units.
  holder->setPosition(engine::Point(0, 15) * k);
  addChild(holder, 1);
  taskviews::addPicture(holder, "bg/kuang11.png", -172, -8, 1)->setScale(0.952f * s, 2.356f * s);
  taskviews::addPicture(holder, "bg/kuang11.png", 214, 134, 1);
  taskviews::addPicture(holder, "bg/kuang11.png", 209, -130, 1)->setScale(s, 1.261f * s);
  taskviews::addPicture(holder, "bg/kuang02.png", -173, -223, 2)->setScale(1.035f * s, 1.5f * s);

  taskviews::addFrame(this, "jn_lock1.png", -158, 346, 1);
  taskviews::addFrame(this, "jn_lock2.png", 151, 356, 1);
  taskviews::addFrame(this, "jn_title.png", 2, 267, 1);
  static constexpr const char* kTabs[3] = {"jn_left_btn0.png", "jn_left_btn1.png",
                                           "jn_left_btn2.png"};
  static constexpr float kTabY[3] = {15, -76, -175};
  for (int t = 0; t < 3; ++t) classTabs[t] = taskviews::addFrame(this, kTabs[t], -388, kTabY[t], 1);
  for (const auto& p : kSkillPlaces) taskviews::addFrame(this, "jn_skill_bg.png", p[0], p[1], 1);
  for (const auto& p : kSlotPlaces) taskviews::addFrame(this, "jn_skill_bg.png", p[0], p[1], 1);
  taskviews::addFrame(this, "jn_skill_bg.png", kBigIcon[0], kBigIcon[1], 1);

  // Makes a sprite that has a place but no picture yet; updateskill supplies the picture.
  auto empty = [&](float x, float y) {
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setPosition(c + engine::Point(x, y) * k);
    sprite->setScale(s);
    addChild(sprite, 1);
    return sprite;
  };
  for (int i = 0; i < 5; ++i) skillIcons[i] = empty(kSkillPlaces[i][0], kSkillPlaces[i][1]);
  selectMarker = taskviews::addFrame(this, "jn_skill_bg2.png", -278, 149, 1);
  selectMarker->setVisible(false);
  for (int j = 0; j < 2; ++j) slotIcons[j] = empty(kSlotPlaces[j][0], kSlotPlaces[j][1]);
  swapBtn = taskviews::addFrame(this, "jn_skill_used_change.png", -171, -206, 1);

  taskviews::addPicture(this, "bg/kuang04.png", kBigIcon[0], kBigIcon[1], 1);
  bigIcon = taskviews::addPicture(this, "skill/j1skill.png", kBigIcon[0], kBigIcon[1], 1);
  bigIcon->setScale(1.5f * s);
  slotMarker = taskviews::addFrame(this, "jn_skill_bg2.png", -263, -208, 1);
  levelImage = taskviews::addPicture(this, "Util/txt_level1.png", 284, 186, 1);
  levelImage->setScale(1.5f * s);
  priceLabel = taskviews::addPicture(this, "Util/txt_gouyu.png", 283, 91, 1);
  priceNumber = progression::addNumber(this, 0, progression::kDigitsGold, 307, 91, 0.6f);
  figureLabel = taskviews::addPicture(this, "Util/txt_mofa.png", 283, 132, 1);
  figureNumber = progression::addNumber(this, 0, progression::kDigitsGold, 307, 132, 0.6f);
  nameImage = empty(199, -59);
  useBtn = taskviews::addFrame(this, "equipment_use.png", 102, -200, 1);
  upgradeBtn = taskviews::addFrame(this, "equipment_update.png", 282, -200, 1);
  closeBtn = taskviews::addPicture(this, progression::kClose, 382, 265, 1);
  progression::addUpgradeEffect(this, kBigIcon[0], kBigIcon[1], 1, &upgradeFlash, &upgradeAnim);
  // Has to come last: updateskill writes to the sprites and numbers created above, replacing their
  // starting pictures and zeros with the figures of the first skill.
  updateskill();
  return true;
}

void SkillView::updateskill() {
  Data* data = Data::sharedData();
  const float s = data->scale / data->scaleBase;
  const int w = skillClass;
  bool anySlot = false;
  for (int t = 0; t < 3; ++t) classTabs[t]->setScale((t == w ? 1.4f : 1.1f) * s);
  for (int j = 0; j < 2; ++j) {
    slotIcons[j]->setVisible(false);
    const std::string picture = progression::skillPicture(w, data->skill_used[w][j]);
    // An empty picture name leaves the slot's icon hidden, and beganAt then ignores touches on it.
    if (picture.empty()) continue;
    slotIcons[j]->setTextureFile(picture);
    slotIcons[j]->setVisible(true);
    anySlot = true;
  }
  // kSkillsPerClass indexes the five skillIcons, so it must not exceed 5. A skill with hold 0 is
  // hidden, which also keeps beganAt from selecting it.
  for (int i = 0; i < progression::kSkillsPerClass; ++i) {
    const GoodsInfo g = data->getGoodsInfo(data->getOnlyId(progression::kSkill, w, i));
    skillIcons[i]->setTextureFile(progression::skillPicture(w, i));
    skillIcons[i]->setVisible(g.hold != 0);
  }
  const bool shown = selected >= 0 && selected < progression::kSkillsPerClass;
  for (engine::Node* n : std::initializer_list<engine::Node*>{
           levelImage, figureNumber, priceNumber, bigIcon, nameImage, figureLabel, priceLabel,
           selectMarker}) {
    n->setVisible(shown);
  }
  // selected indexes skillIcons below, so a value out of range has to leave here, once the detail
  // pieces are hidden.
  if (!shown) return;
  slotMarker->setVisible(anySlot);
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

// The first area containing the point wins, so the order of the tests settles overlaps between the
// widened areas: a point inside both the close button and a tab counts as close. Hidden skill and
// slot icons are skipped. A miss returns the default Hit, none with index -1.
SkillView::Hit SkillView::beganAt(engine::Point p) const {
  using progression::widened;
  if (widened(closeBtn, 50, 30).containsPoint(p)) return {Target::close, 0};
  for (int t = 0; t < 3; ++t) {
    if (widened(classTabs[t], 20, 20).containsPoint(p)) return {Target::classTab, t};
  }
  if (widened(upgradeBtn, 50, 50).containsPoint(p)) return {Target::upgrade, 0};
  if (widened(useBtn, 50, 50).containsPoint(p)) return {Target::use, 0};
  for (int i = 0; i < 5; ++i) {
    if (skillIcons[i]->isVisible() && widened(skillIcons[i], 30, 30).containsPoint(p)) {
      return {Target::skill, i};
    }
  }
  if (widened(swapBtn, 20, 20).containsPoint(p)) return {Target::swap, 0};
  for (int j = 0; j < 2; ++j) {
    if (slotIcons[j]->isVisible() && widened(slotIcons[j], 20, 20).containsPoint(p)) {
      return {Target::slot, j};
    }
  }
  return {};
}

// Tests just the four buttons that act on release. The point of release alone decides; where the
// touch began isn't consulted.
SkillView::Hit SkillView::endedAt(engine::Point p) const {
  using progression::widened;
  if (widened(closeBtn, 50, 30).containsPoint(p)) return {Target::close, 0};
  if (widened(swapBtn, 20, 20).containsPoint(p)) return {Target::swap, 0};
  if (widened(useBtn, 50, 50).containsPoint(p)) return {Target::use, 0};
  if (widened(upgradeBtn, 50, 50).containsPoint(p)) return {Target::upgrade, 0};
  return {};
}

bool SkillView::onTouchBegan(engine::Touch* touch) {
  Data* data = Data::sharedData();
  const Hit hit = beganAt(convertTouchToNodeSpace(touch));
  switch (hit.target) {
    case Target::close: closeBtn->setTextureFile(progression::kClosePressed); break;
    case Target::upgrade: upgradeBtn->setDisplayFrameName("equipment_updated.png"); break;
    case Target::use: useBtn->setDisplayFrameName("equipment_used.png"); break;
    case Target::swap: swapBtn->setScale(1.1f * data->scale / data->scaleBase); break;
    // The selection and the target slot belonged to the previous class, so both return to 0 before
    // the redraw.
    case Target::classTab:
      skillClass = hit.index;
      selected = 0;
      targetSlot = 0;
      updateskill();
      break;
    case Target::skill:
      selected = hit.index;
      updateskill();
      break;
    case Target::slot: chooseSlot(hit.index); break;
    case Target::none: break;
  }
  return true;
}

// j must be 0 or 1, since it indexes kSlotPlaces. use() later places the selected skill into the
// slot stored here.
void SkillView::chooseSlot(int j) {
  Data* data = Data::sharedData();
  targetSlot = j;
  slotMarker->setPosition(VisibleRect::center() +
                          engine::Point(kSlotPlaces[j][0], kSlotPlaces[j][1]) * data->scale);
  updateskill();
}

void SkillView::onTouchEnded(engine::Touch* touch) {
  Data* data = Data::sharedData();
  // The finger may have left the button it pressed, so the normal looks come back whatever lies
  // under it now. press comes last because it may remove this view.
  closeBtn->setTextureFile(progression::kClose);
  upgradeBtn->setDisplayFrameName("equipment_update.png");
  useBtn->setDisplayFrameName("equipment_use.png");
  swapBtn->setScale(data->scale / data->scaleBase);
  press(endedAt(convertTouchToNodeSpace(touch)));
}

void SkillView::press(const Hit& hit) {
  Data* data = Data::sharedData();
  switch (hit.target) {
    case Target::close:
      progression::closeOverlay(this);
      return;
    case Target::swap:
      progression::swapSkillSlots(*data, skillClass);
      updateskill();
      return;
    case Target::use:
      use();
      return;
    case Target::upgrade:
      upgrade();
      return;
    // Tabs, skills and slots have already acted in onTouchBegan.
    default:
      return;
  }
}

void SkillView::focusTargets(std::vector<FocusTarget>& out) const {
  addFocus(out, upgradeBtn);
  for (const engine::Sprite* tab : classTabs) addFocus(out, tab);
  for (int i : {0, 1, 2, 3, 4}) addFocus(out, skillIcons[i]);
  for (const engine::Sprite* slot : slotIcons) addFocus(out, slot);
  addFocus(out, swapBtn);
  addFocus(out, useBtn);
  addFocus(out, closeBtn, true);
}

void SkillView::use() {
  if (selected < 0) return;
  Data* data = Data::sharedData();
  // placeSkill works on Data directly; alreadyPlaced is answered with a dialog, other results with
  // a redraw that shows the slots as they now are.
  const progression::PlaceResult r =
      progression::placeSkill(*data, skillClass, selected, targetSlot);
  if (r == progression::PlaceResult::alreadyPlaced) {
    data->toDialog("d_t_skilling.png", nullptr, this, 1);
    return;
  }
  updateskill();
}

void SkillView::upgrade() {
  if (selected < 0) return;
  Data* data = Data::sharedData();
  const int item = data->getOnlyId(progression::kSkill, skillClass, selected);
  // Tested before the effect starts, so a skill at kMaxLevel gets the dialog and no animation.
  if (data->getGoodsInfo(item).level >= progression::kMaxLevel) {
    data->toDialog("d_t_maxupdate.png", nullptr, this, 1);
    return;
  }
  // One upgrade at a time: a second tap while the level swells would pay twice for one look.
  if (pendingItem >= 0) return;
  pendingItem = item;
  // Both callbacks capture this, so they must not run once the view is gone. pendingItem is set
  // first and blocks further taps until addlevel clears it.
  progression::playUpgradeEffect(upgradeFlash, upgradeAnim, levelImage, [this] { addlevel(); },
                                 [this] { addlevel2(); });
}

void SkillView::addlevel() {
  const int item = pendingItem;
  // Cleared at 0.3 s, while the frames run until 1.2 s: a tap at 0.5 s is accepted and restarts
  // the animation, whose `done` then comes at 1.7 s.
  pendingItem = -1;
  // Checked again now: the skill was taken at the tap, whatever the class shown since.
  progression::upgradeItem(*Data::sharedData(), item, progression::kSkill);
  updateskill();
}

void SkillView::addlevel2() {
  // Changes visibility alone; addlevel has already dealt with the level and pendingItem.
  upgradeFlash->setVisible(false);
  upgradeAnim->setVisible(false);
}
