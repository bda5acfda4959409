// The HUD over the battle: blood, experience and level, the buff panel's button and icons, the
// status slots of lasting skills, the pause button, the potion and skill buttons with their
// cooldown pictures, the attack button, the joystick, the weapon wheel and the buff guide; and the
// skills' side of the battle: cooldowns, casting's landing, strikes.
//
//   building    initHud, clearHud, initSkills
//   bars        updatelife, updateTrailBar, updateExpBar, updateBossBar, updatePotionCount
//   buffs       updateF, offerGuide, updateEQ
//   skills      initskill, cdupdate, skillremove, toSkill, skillback
#include <cmath>

#include "battle/GameEngine.h"
#include "battle/HudRules.h"
#include "battle/Player.h"
#include "battle/Robot.h"
#include "battle/ToSkill.h"
#include "data/BattleRules.h"
#include "data/BuffTiers.h"
#include "data/Counters.h"
#include "data/Data.h"
#include "data/SkillRules.h"
#include "data/SkillTable.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/gfx/Sprite.h"
#include "widgets/GuideCaption.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

namespace {

constexpr engine::Color3B kGrey{100, 100, 100};
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr float kFrameScale = 1136.0f / 854.0f;  // the blood frame is drawn for a smaller screen
constexpr const char* kLifeBar = "Util/herolife1.png";
constexpr const char* kExpBar = "Util/herolife2.png";
constexpr const char* kBossBar = "Util/bosslife.png";
constexpr const char* kPotionPicture = "skill/life.png";
constexpr const char* kStatusPictures[3] = {"skill/j2skill.png", "skill/d2skill.png",
                                            "skill/b2skill.png"};
// The HUD icon of each BuffState.
constexpr const char* kStatePictures[kDayBoth + 1] = {nullptr, "bg/every_art_icon.png",
                                                     "bg/every_defense_icon.png",
                                                     "bg/every_tili_icon.png"};
constexpr float kWheelTurn = 30;  // degrees per half second
constexpr const char* kGuidePlate = "teach/teach_say.png";
// The buff guide's words, from the left-top corner: under the arrow, right of the weapon wheel.
constexpr float kGuideCaptionX = 480;
constexpr float kGuideCaptionY = -262;

float s() { return Data::sharedData()->scale; }
float sb() { return Data::sharedData()->scaleBase; }
float unit() { return s() / sb(); }

// Where a HUD node goes: a point of the visible rectangle plus a design offset.
engine::Point at(engine::Point corner, float x, float y) { return corner + engine::Point(x, y) * s(); }

engine::Sprite* hud(GameEngine* battle, engine::Sprite* sprite, engine::Point pos, float factor,
                    engine::Point anchor = {0.5f, 0.5f}) {
  sprite->setPosition(pos);
  sprite->setScale(factor * unit());
  sprite->setAnchorPoint(anchor);
  battle->addChild(sprite);
  battle->hudNodes.push_back(sprite);
  return sprite;
}
engine::Sprite* hudFile(GameEngine* b, const char* file, engine::Point pos, float factor,
                        engine::Point anchor = {0.5f, 0.5f}) {
  return hud(b, engine::Sprite::create(file), pos, factor, anchor);
}
engine::Sprite* hudFrame(GameEngine* b, const char* frame, engine::Point pos, float factor,
                         engine::Point anchor = {0.5f, 0.5f}) {
  return hud(b, engine::Sprite::createWithSpriteFrameName(frame), pos, factor, anchor);
}
engine::Sprite* hudEmpty(GameEngine* b, engine::Point pos, float factor,
                         engine::Point anchor = {0.5f, 0.5f}) {
  return hud(b, engine::Sprite::create(), pos, factor, anchor);
}

MKNumber* hudNumber(GameEngine* b, int value, const char* sheet, int gap, engine::Point pos,
                    float factor) {
  MKNumber* n = MKNumber::create();
  if (n == nullptr) return nullptr;
  n->setNumber(value, sheet, gap, false);
  n->setPosition(pos);
  n->setScale(factor * unit());
  b->addChild(n);
  b->hudNodes.push_back(n);
  return n;
}

engine::Action* turning(float degrees) {
  return engine::RepeatForever::create(engine::RotateBy::create(0.5f, degrees));
}

// The skill in slot j of class w, or -1 when the slot is empty or holds no skill of the table.
int slotSkill(const Data& data, int w, int j) {
  const int id = data.skill_used[w][j];
  if (id < 0) return -1;
  if (id >= kSkillsPerClass) {
    ENGINE_WARN("skill_used[%d][%d] = %d names no skill; the slot shows empty", w, j, id);
    return -1;
  }
  return id;
}

// A recharging picture: the bright part grows downward from the top as the cooldown runs out.
void showRecharge(engine::Sprite* button, engine::Sprite* icon, const std::string& picture, int cd,
                  int cdLeft) {
  const float full = 90 * sb();
  button->setTextureFile(picture);
  button->setTextureRect(
      engine::Rect(0, 0, full, static_cast<float>(cooldownHeight(cd, cdLeft, sb()))));
  button->setAnchorPoint({0.5f, 1});
  button->setVisible(true);
  icon->setTextureFile(picture);
  icon->setTextureRect(engine::Rect(0, 0, full, full));
  icon->setVisible(true);
}

}  // namespace

// --- building ----------------------------------------------------------------------------------

void GameEngine::clearHud() {
  lifeBar = lifeTrailBar = expBar = bossBar = buffButton = artIcon = buffStateIcon = nullptr;
  buffIcons = {};
  statusSlots = {};
  pauseButton = potionIcon = potionButton = attackButton = nullptr;
  joystickBase = joystickKnob = weaponButton = weaponIcon = weaponRing = nullptr;
  guideCircle = guideArrow = nullptr;
  guideCaption = nullptr;
  potionNumber = nullptr;
  hudNodes.clear();
  flyingNumbers.clear();
  skillIcons = {};
  skillButtons = {};
  // Fingers of the last battle belong to it: none may hold the attack or the joystick in this one.
  touchTargets.clear();
  castWeapon = castSkill = -1;
  knobOffset = engine::Point(0, 0);
}

void GameEngine::initHud() {
  Data* data = Data::sharedData();
  const engine::Point lt = VisibleRect::leftTop();
  const engine::Point rt = VisibleRect::rightTop();
  const engine::Point lb = VisibleRect::leftBottom();
  const engine::Point rb = VisibleRect::rightBottom();
  const engine::Point left{0, 0.5f};

  hudFrame(this, "herolife.png", at(lt, 250, -90), kFrameScale);
  lifeTrailBar = hudFile(this, kLifeBar, at(lt, 145, -120), 1, left);
  lifeTrailBar->setOpacity(100);
  lifeBar = hudFile(this, kLifeBar, at(lt, 308, -120), 1);
  levelNumber = hudNumber(this, data->m_HeroLevel, "Util/number_lv.png", 0, at(lt, 36, -130), 1);
  // The frame first: it is a filled trough, and the bar must show inside it.
  hudFrame(this, "level_ex.png", at(lt, 10, -160), 1, left);
  expBar = hudEmpty(this, at(lt, 22, -165), 1, left);
  expBar->setTextureFile(kExpBar);

  buffButton = hudFrame(this, "buff_buy1.png", at(lt, 202, -65), 1, left);
  const char* buffPictures[3] = {"bg/shop_art_icon.png", "bg/shop_defense_icon.png",
                                 "bg/shop_tili_icon.png"};
  const float buffCounts[3] = {data->buff_hurt, data->buff_defense, data->buff_hp};
  for (int i = 0; i < 3; ++i) {
    const float x = 272 + 70.0f * static_cast<float>(i);
    buffIcons[i] = hudFile(this, buffPictures[i], at(lt, x, -65), 0.3f, left);
    engine::Sprite* times = hudFile(this, "Util/xhao.png", at(lt, x + 35, -80), 0.6f);
    if (i == 2) reorderChild(times, 1);
    if (MKNumber* n = hudNumber(this, truncToInt(buffCounts[i]), "Util/number_bai.png", 0,
                                at(lt, x + 50, -80), 0.5f)) {
      n->setAnchor(2);
    }
  }
  artIcon = hudEmpty(this, at(lt, 302, -175), 1, left);
  if (const BuffTier* t = buffTier(tierOfArt(data->m_CurArt))) {
    artIcon->setDisplayFrameName(t->icon);
  } else {
    artIcon->setVisible(false);
  }
  buffStateIcon = hudEmpty(this, at(lt, 372, -175), 0.4f, left);
  if (data->buffState >= kDayDamage && data->buffState <= kDayBoth) {
    buffStateIcon->setTextureFile(kStatePictures[data->buffState]);
  } else {
    buffStateIcon->setVisible(false);
  }
  buffIcons[3] = hudFile(this, "bg/shop_yao_icon.png", at(lt, 197, -175), 0.7f, left);
  for (int i = 0; i < 3; ++i) {
    statusSlots[i] = hudEmpty(this, at(lt, 442 + 70.0f * static_cast<float>(i), -175), 0.7f, left);
  }
  pauseButton = hudFrame(this, "ui_options.png", at(rt, -60, -60), 1);
  if (hasBoss || data->isWushen) {
    hudFrame(this, "bossbg.png", at(rt, -230, -116), kFrameScale, {1, 0.5f});
    bossBar = hudFile(this, kBossBar, at(rt, -230, -116), 1, {1, 0.5f});
    hudFrame(this, "bossicon.png", at(rt, -190, -100), 1);
    updateBossBar();
  }

  // The grey icons first, so the recharging pictures and the potion count lie over them.
  const engine::Point skillAt[3] = {{-200, 200}, {-80, 250}, {-80, 370}};
  potionIcon = hudEmpty(this, at(rb, -250, 70), 1);
  for (int j = 0; j < 3; ++j) skillIcons[j] = hudEmpty(this, at(rb, skillAt[j].x, skillAt[j].y), 1);
  potionButton = hudEmpty(this, at(rb, -250, 115), 1, {0.5f, 1});
  potionNumber = hudNumber(this, data->m_xue, "Util/number_bai.png", 5, at(rb, -250, 70), 0.5f);
  for (int j = 0; j < 3; ++j) {
    skillButtons[j] = hudEmpty(this, at(rb, skillAt[j].x, skillAt[j].y + 45), 1, {0.5f, 1});
  }
  attackButton = hudFrame(this, "ui_art.png", at(rb, -100, 100), 1);
  joystickBase = hudFrame(this, "ui_rocker.png", at(lb, 130, 130), 1);
  joystickKnob = hudFrame(this, "ui_rocker.png", at(lb, 130, 130), 0.5f);

  weaponButton = hudFrame(this, "ui_changes.png", at(lt, 110, -300), 1.5f);
  weaponButton->runAction(turning(-kWheelTurn));
  weaponRing = hudFrame(this, "ui_changes2.png", at(lt, 110, -300), 1.5f);
  weaponRing->runAction(turning(kWheelTurn));
  weaponIcon = hudFrame(this, "change0.png", at(lt, 110, -300), 1.5f);

  guideCircle = hudFile(this, "teach/teach_quan.png", VisibleRect::center(), 1);
  guideCircle->setVisible(false);
  guideArrow = hudFile(this, "teach/teach_jian.png", VisibleRect::center(), 4);
  guideArrow->setVisible(false);
  guideArrow->runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::FadeIn::create(0.5f), engine::DelayTime::create(0.2f),
                                engine::FadeOut::create(0.5f)})));
  // Under the arrow, clear of the bars and the weapon wheel: the words that the circle and the
  // arrow alone do not say.
  guideCaption = GuideCaption::create(buffGuidePress(), GuideCaption::Layout::stacked,
                                      kGuidePlate);
  guideCaption->setPosition(at(lt, kGuideCaptionX, kGuideCaptionY));
  guideCaption->setScale(unit());
  guideCaption->setVisible(false);
  addChild(guideCaption);

  potionCooldown = kPotionCooldown;
  potionCooldownLeft = 0;
  for (int w = 0; w < kSkillClasses; ++w) {
    for (int j = 0; j < kSkillSlots; ++j) {
      const int id = slotSkill(*data, w, j);
      skills[w][j] = data->getSkillInfo(w, id < 0 ? 0 : id);
    }
  }
  initskill();
  initWithRect();
  change();
  updatelife();
  updateExpBar();
  updateF();
}

// --- bars --------------------------------------------------------------------------------------

void GameEngine::updatelife() {
  if (lifeBar == nullptr || player == nullptr) return;
  const int current = player->getCurrentBlood();
  const int total = player->getTotalBlood();
  lifeBar->setTextureRect(lifeBarRect(current, total, sb()));
  lifeBar->setPosition(at(VisibleRect::leftTop(), static_cast<float>(lifeBarOffsetX(current, total)),
                          -120));
}

void GameEngine::updateTrailBar() {
  if (lifeTrailBar == nullptr || player == nullptr) return;
  lifeTrailBar->setTextureRect(trailBarRect(trailBlood, player->getTotalBlood(), sb()));
}

void GameEngine::updateExpBar() {
  if (expBar == nullptr || player == nullptr) return;
  expBar->setTextureRect(expBarRect(Data::sharedData()->m_CurEx, player->expToNext, sb()));
}

void GameEngine::updateBossBar() {
  if (bossBar == nullptr) return;
  // Full until the boss is on the field; once it is gone the bar keeps its last, empty look.
  if (bossPhase != kBossOnField) {
    bossBar->setTextureRect(bossBarRect(1, 1, sb()));
    return;
  }
  if (!boss) return;
  bossBar->setTextureRect(bossBarRect(boss->getCurrentBlood(), boss->getTotalBlood(), sb()));
}

void GameEngine::updatePotionCount() {
  if (potionNumber != nullptr) potionNumber->UpdateNumber(Data::sharedData()->m_xue);
}

// --- buffs -------------------------------------------------------------------------------------

void GameEngine::updateF() {
  if (buffIcons[0] == nullptr || player == nullptr) return;
  Data* data = Data::sharedData();
  const bool on[4] = {data->buff_hurt > 0, data->buff_defense > 0, data->buff_hp > 0,
                      data->buff_yao > 0.3f};
  for (int i = 0; i < 4; ++i) buffIcons[i]->setColor(on[i] ? kWhite : kGrey);

  for (engine::Sprite* slot : statusSlots) slot->setVisible(false);
  const bool active[3] = {player->atkBonus > 1.0f, player->defBonus > 1.0f, healPool > 0};
  size_t next = 0;
  for (int i = 0; i < 3; ++i) {
    if (!active[i]) continue;
    statusSlots[next]->setTextureFile(kStatusPictures[i]);
    statusSlots[next]->setVisible(true);
    ++next;
  }
}

void GameEngine::offerGuide() {
  Data* data = Data::sharedData();
  // Once the battle is decided (its closing delay included) the guide waits for a later fight.
  if (battleState != kFighting || data->view_equip_index != 0) return;
  data->view_equip_index = 1;
  updateEQ();
}

void GameEngine::updateEQ() {
  onEnemyPause();
  Data* data = Data::sharedData();
  if (data->view_equip_index != 1 || guideCircle == nullptr) return;
  if (player != nullptr) player->idle();
  const engine::Point lt = VisibleRect::leftTop();
  guideArrow->setVisible(true);
  guideCircle->setVisible(true);
  if (guideCaption != nullptr) guideCaption->setVisible(true);
  guideCircle->setScale(0.7f * s());
  guideArrow->setPosition(at(lt, 332, -85));
  guideCircle->setPosition(at(lt, 232, -65));
}

// --- skills ------------------------------------------------------------------------------------

void GameEngine::initskill() {
  if (potionButton == nullptr) return;
  Data* data = Data::sharedData();
  const int w = clampWeapon(data->weapon_id);
  for (int j = 0; j < kSkillSlots; ++j) {
    const int id = slotSkill(*data, w, j);
    if (id < 0) {
      skillButtons[j]->setVisible(false);
      skillIcons[j]->setVisible(false);
      continue;
    }
    showRecharge(skillButtons[j], skillIcons[j], data->getGoodsStr(2, w, id, 0), skills[w][j].cd,
                 skills[w][j].cdLeft);
  }
  showRecharge(potionButton, potionIcon, kPotionPicture, potionCooldown, potionCooldownLeft);
  potionIcon->setColor(kGrey);
  for (engine::Sprite* icon : skillIcons) icon->setColor(kGrey);
}

void GameEngine::cdupdate(float) {
  // Cooldowns run on while the enemies are paused, for every class, in hand or not.
  for (auto& cls : skills) {
    for (SkillInfo& slot : cls) {
      if (slot.cdLeft > 0) slot.cdLeft -= 1;
    }
  }
  if (potionCooldownLeft > 0) potionCooldownLeft -= 1;
  initskill();
}

void GameEngine::skillremove() { Data::sharedData()->isSkilling = false; }

void GameEngine::toSkill() {
  // The skill recorded at the press lands, whatever the potion or a switch did to curSkill since;
  // a cast cancelled by a weapon switch lands nothing.
  if (castWeapon < 0 || castSkill < 0 || player == nullptr || roleLayer == nullptr) return;
  const int w = castWeapon;
  const int id = castSkill;
  castWeapon = castSkill = -1;
  if (skillRecord(w, id) == nullptr) return;
  Data* data = Data::sharedData();
  ToSkill* effect = ToSkill::create();
  if (effect == nullptr) return;
  effect->setBattle(this);
  const int scrollX = mapLayer != nullptr ? static_cast<int>(mapLayer->getPositionX()) : 0;
  effect->initskill(w, id, data->getSkillInfo(w, id).duration, player, scrollX);
  roleLayer->addChild(effect, static_cast<int>(std::trunc(
                                  static_cast<float>(player->getZOrder()) + 30 * s())));
}

void GameEngine::skillback(engine::Rect area, int damage, bool hitsAll) {
  Data* data = Data::sharedData();
  // A snapshot: a blow never changes the list, but a callback it starts might.
  const std::vector<engine::RefPtr<Role>> targets = roles;
  for (const engine::RefPtr<Role>& r : targets) {
    if (r.get() == player || !r->canAct()) continue;
    if (!area.intersectsRect(r->getHurtRect())) continue;
    r->hurt(damage);
    if (!hitsAll) {
      data->toVibration();
      return;
    }
  }
  if (hitsAll) data->toVibration();
}
