#include "app/Loading.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <array>
#include <cstdint>

#include "app/GameCenter.h"
#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/base/Threads.h"
#include "engine/core/Actions.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/TextureCache.h"
#include "engine/media/Audio.h"
#include "widgets/ScreenKit.h"
#include "widgets/VisibleRect.h"

int Loading::type = 0;
// Atomic because the worker clears it while the main thread reads it.
std::atomic<bool> Loading::isloading{false};

namespace {

const char* const kStartKey = "Loading.start";
const char* const kUpdateKey = "Loading.updateUI";
const char* const kCallbackKey = "Loading.callback";
const char* const kRemoveKey = "Loading.remove";
const char* const kSheetsKey = "Loading.sheets";

// Skill sheets by weapon class * 5 + skill id, without the extension.
constexpr std::array<const char*, 15> kSkillSheets = {
    "skill/jn_b_00", "skill/jn_b_01", "skill/jn_b_02", "skill/jn_b_03",
    "skill/jn_b_04", "skill/earth_bullet1_effect",     "skill/jn_t_01",
    "skill/jn_t_02", "skill/jn_t_03", "skill/jn_t_04", "skill/jn_j_00",
    "skill/jn_j_01", "skill/jn_j_02", "skill/ice_wind_cast2_effect", "skill/eff.33"};

// Enemy textures by enemy kind; kinds past the table have none.
constexpr std::array<const char*, 13> kEnemyTextures = {
    "Plist/enemy1.png", "Plist/enemy2.png", "Plist/enemy3.png",  "Plist/enemy4.png",
    "Plist/enemy5.png", "Plist/enemy5.png", "Plist/enemy8.png",  "Plist/enemy8.png",
    "Plist/enemy9.png", "Plist/enemy9.png", "Plist/enemy11.png", "Plist/enemy11.png",
    "Plist/enemy13.png"};

// The sheets of the equipped skills: slots 0 and 1 of each weapon class.
std::vector<std::string> equippedSkillSheets() {
  std::vector<std::string> names;
  Data* data = Data::sharedData();
  for (int w = 0; w < 3; ++w) {
    for (int j = 0; j < 2; ++j) {
      const int id = data->skill_used[w][j];
      // An empty slot, skipped without a warning.
      if (id == -1) continue;
      // An id outside 0..4 would pick a sheet from another class's row, or read outside the table.
      if (id < 0 || id > 4) {
        ENGINE_WARN("Loading: skill_used%d%d=%d is no skill; not preloaded", w, j, id);
        continue;
      }
      // Class 2 with skill 3 gives 2 * 5 + 3 = 13, the sheet "skill/ice_wind_cast2_effect".
      names.emplace_back(kSkillSheets[static_cast<size_t>(w * 5 + id)]);
    }
  }
  return names;
}

bool isBattle(int target) { return target == kLevelTarget || target == kTowerTarget; }

// On the manual clock (tests, headless runs) a frame is no real time: the screen waits for the
// texture loader and its worker at its check points, so a replay switches on the same frame.
bool onManualClock() { return engine::Director::getInstance()->clock().isManual(); }

}  // namespace

Loading* Loading::create() { return engine::createWith(&Loading::init); }

bool Loading::init() {
  if (!engine::Layer::init()) return false;
  Data* data = Data::sharedData();
  const float s = data->scale / data->scaleBase;
  const engine::Point c = VisibleRect::center();
  auto at = [&](float x, float y) { return c + engine::Point(x, y) * data->scale; };

  engine::Sprite* bg = engine::Sprite::create("bg/loading_bg.png");
  bg->setPosition(c);
  bg->setScale(2 * data->scaleMax / data->scaleBase);
  addChild(bg, 0);

  schedule(kUpdateKey, [this](float) { updateUI(); }, 0.5f);

  // The letters hop one after another, each once every 3.5 s.
  static constexpr const char* kLetters[] = {"bg/loadingl.png", "bg/loadingo.png",
                                             "bg/loadinga.png", "bg/loadingd.png",
                                             "bg/loadingi.png", "bg/loadingn.png",
                                             "bg/loadingg.png"};
  for (int i = 0; i < 7; ++i) {
    engine::Sprite* letter = engine::Sprite::create(kLetters[i]);
    letter->setPosition(at(-150.0f + 40.0f * static_cast<float>(i), -180));
    letter->setScale(s);
    addChild(letter, 0);
    const float d1 = 0.2f + 0.3f * static_cast<float>(i);
    const float d2 = 3.0f - 0.3f * static_cast<float>(i);
    letter->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::DelayTime::create(d1),
        engine::MoveBy::create(0.15f, engine::Point(0, 20 * data->scale)),
        engine::MoveBy::create(0.15f, engine::Point(0, -20 * data->scale)),
        engine::DelayTime::create(d2),
    })));
  }
  for (int i = 0; i < 3; ++i) {
    engine::Sprite* dot = engine::Sprite::create("bg/loadingdian.png");
    dot->setPosition(at(110.0f + 20.0f * static_cast<float>(i), -190));
    dot->setScale(s);
    addChild(dot, 0);
  }
  engine::Sprite* caption = engine::Sprite::create("Util/level_txt7.png");
  caption->setPosition(at(0, -280));
  caption->setScale(1.2f * s);
  addChild(caption, 0);

  // Nothing under the loading screen may react while it is up.
  setTouchPriority(kModalPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

// Destroying a `std::thread` that is still joinable ends the program, so the join is repeated here
// in case `onExit` never ran.
Loading::~Loading() { joinWorker(); }

void Loading::onExit() {
  // The worker must not outlive the screen that started it: a later load would see its flag.
  joinWorker();
  engine::Layer::onExit();
}

void Loading::joinWorker() {
  if (worker.joinable()) worker.join();
  // Without threads the rest of the work is done now, as a join would wait for it.
  addSheets(SIZE_MAX);
}

void Loading::addSheets(size_t count) {
  if (sheetsLeft.empty()) return;
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
  for (size_t i = 0; i < count && !sheetsLeft.empty(); ++i) {
    frames.addSpriteFramesWithFile(sheetsLeft.front());
    sheetsLeft.pop_front();
  }
  if (sheetsLeft.empty()) isloading = false;
}

void Loading::cutSheetsOfThisFrame() {
  addSheets(kSheetsPerFrame);
  if (sheetsLeft.empty()) unschedule(kSheetsKey);
}

void Loading::initLoading(int target) {
  joinWorker();
  engine::SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
  engine::TextureCache::getInstance().removeUnusedTextures();
  type = target;
  isloading = true;
  workerStarted = false;
  tick = loaded = requested = 0;
  requests.clear();
  held.clear();
  schedule(kStartKey, [this](float) { start(); }, 0);
}

std::vector<std::string> Loading::sheetsFor(int target) {
  std::vector<std::string> sheets;
  if (target == kMenuTarget) {
    sheets = {"ui_plist/menu.plist"};
  } else if (target == kHubTarget) {
    sheets = {"ui_plist/Against.plist",     "ui_plist/Map.plist",
              "ui_plist/title_level.plist", "ui_plist/Rw_shop_equipment_jn.plist",
              "ui_plist/wushent.plist",     "ui_plist/wushenT2.plist"};
  } else if (isBattle(target)) {
    sheets = {"ui_plist/Image_vfx_stop.plist", "ui_plist/buff.plist"};
    for (const std::string& skill : equippedSkillSheets()) sheets.push_back(skill + ".plist");
  }
  return sheets;
}

void Loading::request(const std::string& name) {
  // Counted before the request goes out, so `loaded` cannot run ahead of `requested` however soon
  // the answer comes.
  ++requested;
  requests.push_back(name);
  // The callback holds the screen: a request may answer after the screen has gone.
  engine::RefPtr<Loading> self(this);
  engine::TextureCache::getInstance().addImageAsync(
      name, [self](engine::Texture2D* texture) { self->load(texture); });
}

void Loading::load(engine::Texture2D* texture) {
  // Held until the screen goes, so the purge of what the screens before left cannot take it.
  if (texture != nullptr) held.emplace_back(texture);
  // A texture that could not be read still counts, or the screen would wait for ever.
  ENGINE_LOG("loadid=%d", loaded);
  ++loaded;
}

// Some kinds share a picture: kinds 4 and 5 both ask for "Plist/enemy5.png". Each request is
// counted and answered on its own, so the totals still match. A kind outside the table asks for
// nothing and leaves the counters alone.
void Loading::initRole(int kind) {
  if (kind < 0 || kind >= static_cast<int>(kEnemyTextures.size())) return;
  request(kEnemyTextures[static_cast<size_t>(kind)]);
}

void Loading::start() {
  ++tick;
  if (tick == kPurgeTick) {
    // The screens before were still alive when the load began (their handler called it); they
    // are gone by now, so what only they used goes too. What this load has brought in is held
    // by it and stays.
    engine::SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    engine::TextureCache::getInstance().removeUnusedTextures();
#ifdef __GLIBC__
    // Pictures are megabytes each, and the allocator keeps what they leave among smaller blocks
    // for itself: hand the freed pages back, once a load, so the game's size follows its pictures.
    malloc_trim(0);
#endif
  }
  if (type == kMenuTarget) {
    if (tick == 1) request("ui_plist/menu.png");
  } else if (type == kHubTarget) {
    static constexpr const char* kHub[] = {"ui_plist/Map.png",      "ui_plist/title_level.png",
                                           "ui_plist/Rw_shop_equipment_jn.png",
                                           "ui_plist/wushent.png",  "ui_plist/wushenT2.png",
                                           "ui_plist/Against.png"};
    // Frames 1, 3, 5, 7, 9 and 11.
    if (tick % 2 == 1 && tick <= 11) request(kHub[(tick - 1) / 2]);
  } else if (isBattle(type)) {
    if (tick == 3) request("ui_plist/Image_vfx_stop.png");
    if (tick == 5) request("ui_plist/buff.png");
    if (tick == 7) {
      for (const std::string& skill : equippedSkillSheets()) request(skill + ".png");
    }
    if (tick == 9) {
      Data* data = Data::sharedData();
      const int level = data->m_CurLevel;
      if (level >= 0 && level < static_cast<int>(data->mapInfos.size())) {
        const MapInfo& info = data->mapInfos[static_cast<size_t>(level)];
        initRole(info.monster1);
        initRole(info.monster2);
      } else {
        ENGINE_WARN("Loading: level %d has no record; no enemies preloaded", level);
      }
    }
  }

  // Everything asked for so far then answers on the next frame.
  if (onManualClock()) engine::TextureCache::getInstance().waitForLoader();

  if (tick > 19 && loaded == requested) {
    unschedule(kStartKey);
    workerStarted = true;
    if constexpr (engine::kHasThreads) {
      worker = std::thread(&Loading::updateInfo, sheetsFor(type));
    } else {
      // The same sheets in the same order, a few each frame, so the screen keeps animating.
      const std::vector<std::string> sheets = sheetsFor(type);
      sheetsLeft.assign(sheets.begin(), sheets.end());
      if (sheetsLeft.empty()) {
        isloading = false;  // as an empty worker would
      } else {
        schedule(kSheetsKey, [this](float) { cutSheetsOfThisFrame(); }, 0);
      }
    }
  }
}

void Loading::updateInfo(std::vector<std::string> sheets) {
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
  for (const std::string& sheet : sheets) frames.addSpriteFramesWithFile(sheet);
  // Must stay last: the main thread takes a cleared flag to mean that every sheet has been dealt
  // with.
  isloading = false;
}

void Loading::updateUI() {
  if (workerStarted && onManualClock()) joinWorker();
  // Both tests are needed, because `isloading` is also false before the first load.
  if (!workerStarted || isloading) return;
  // The flag is cleared just before the worker returns, so this waits only for the thread to wind
  // up.
  joinWorker();
  unschedule(kUpdateKey);
  scheduleOnce(kCallbackKey, [this](float) { callback(); }, 1.0f);
  // Half a second after the switch. For a target `callback` does not know, no new scene comes, and
  // this alone takes the loading screen away.
  scheduleOnce(kRemoveKey, [this](float) { remove(); }, 1.5f);
}

void Loading::callback() {
  Data* data = Data::sharedData();
  switch (type) {
    case kHubTarget:
      GameCenter::toMap();
      break;
    case kLevelTarget:
      data->isWushen = false;
      GameCenter::toGame();
      break;
    case kTowerTarget:
      data->isWushen = true;
      GameCenter::toGame();
      break;
    case kMenuTarget:
      GameCenter::toMenu();
      break;
    default:
      ENGINE_WARN("Loading: no screen for target %d; the loading screen just goes", type);
      break;
  }
}

void Loading::remove() {
  engine::Audio::getInstance().resumeBackgroundMusic();
  engine::Audio::getInstance().resumeAllEffects();
  unscheduleAllSelectors();
  closeSafely(this);
}
