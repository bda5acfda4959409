/*
 * Builds a splash layer as large as the frame, then loads the sounds and leaves for the next
 * screen from a delayed action. Since init() only schedules callback(), the choice of destination
 * is made after create() has returned.
 */
#include "app/Logo.h"

#include "app/GameCenter.h"
#include "data/Data.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/gfx/Sprite.h"
#include "engine/media/Audio.h"
#include "widgets/VisibleRect.h"

namespace {

constexpr const char* kMusic[] = {"Music/mp3/menu.mp3", "Music/mp3/game1.mp3",
                                  "Music/mp3/game2.mp3", "Music/mp3/game3.mp3"};

// In this order; the buff sound is shared by three skills and "skill_d3" by two, and each
// preloads it again.
constexpr const char* kEffects[] = {
    "Music/mp3/skill_d1.mp3", "Music/mp3/skill_buff.mp3", "Music/mp3/skill_d3.mp3",
    "Music/mp3/skill_d4.mp3", "Music/mp3/skill_d5.mp3",   "Music/mp3/skill_t1.mp3",
    "Music/mp3/skill_buff.mp3", "Music/mp3/skill_t3.mp3", "Music/mp3/skill_d3.mp3",
    "Music/mp3/skill_t5.mp3", "Music/mp3/skill_j1.mp3",   "Music/mp3/skill_buff.mp3",
    "Music/mp3/skill_j3.mp3", "Music/mp3/skill_j4.mp3",   "Music/mp3/skill_j5.mp3",
    "Music/mp3/addlife.mp3",  "Music/mp3/bishou.mp3",     "Music/mp3/btn.mp3",
    "Music/mp3/buffed.mp3",   "Music/mp3/buyed.mp3",      "Music/mp3/dao.mp3",
    "Music/mp3/ehurt.mp3",    "Music/mp3/fanpai.mp3",     "Music/mp3/hhurt.mp3",
    "Music/mp3/jian.mp3",     "Music/mp3/lose.mp3",       "Music/mp3/pao.mp3",
    "Music/mp3/skill.mp3",    "Music/mp3/update.mp3",     "Music/mp3/war.mp3",
    "Music/mp3/win.mp3"};

}  // namespace

Logo* Logo::create() { return engine::createWith(&Logo::init); }

bool Logo::init() {
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  // If the base layer fails to initialise, init() stops here, before a logo is added or an action
  // is scheduled.
  if (!initWithColor(engine::Color4B{255, 255, 255, 0}, frame.width, frame.height)) return false;
  Data* data = Data::sharedData();
  engine::Sprite* logo = engine::Sprite::create("Util/logo.png");
  logo->setPosition(VisibleRect::center());
  // The scale is a ratio: scaleMax 4 over scaleBase 2 would draw the logo at twice its size.
  logo->setScale(data->scaleMax / data->scaleBase);
  logo->setOpacity(0);
  addChild(logo);
  // nextTarget is read when this fires, 0.1 s into the action, so a value set right after create()
  // still counts.
  runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.1f), engine::CallFunc::create([this] { callback(); })}));
  return true;
}

void Logo::callback() {
  engine::Audio& audio = engine::Audio::getInstance();
  for (const char* music : kMusic) audio.preloadBackgroundMusic(music);
  // The list's 31 entries name 28 different files.
  for (const char* effect : kEffects) audio.preloadEffect(effect);
  // Any nonzero value, even a negative one, is passed unchanged to toLoading().
  if (nextTarget != 0) {
    Data::sharedData()->toLoading(nextTarget);
  } else {
    GameCenter::toMenu();
  }
}
