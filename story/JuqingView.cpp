#include "story/JuqingView.h"

#include <json/json.h>

#include <memory>

#include "data/BattleLink.h"
#include "data/BattleScreens.h"
#include "data/Data.h"
#include "data/EndRules.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/LabelBMFont.h"

namespace {

constexpr const char* kScript = "Xml/juqing.json";
constexpr const char* kNameFont = "Font/mingzi.fnt";
constexpr const char* kFrame = "teach/teach_frame.png";
constexpr int kHero = 0;

constexpr JuqingView::Speaker kSpeakers[] = {
    {"Util/hero_one.png", "艾伦:"},
    {"Util/hero_boss.png", "深渊领主彼列:"},
    {"Util/hero_tanlanzhanshu.png", "战斗咒术师提亚拉:"},
    {"Util/hero_tianshi.png", "圣天使凯瑞尔:"},
    {"Util/hero_jingling.png", "精灵王:"},
    {"Util/hero_tanlanzhanshu.png", "侦查队长鲁米安:"},
    {"Util/hero_pingmin.png", "平民:"},
    {"Util/hero_panguan.png", "堕落审判官克罗梅内:"},
    {"Util/hero_tanlanzhanshu.png", "贪婪的安杜哈:"},
    {"Util/hero_juntuan.png", " 军团长罗安:"},
    {"Util/hero_nvzhu.png", "艾米丽:"},
    {"Util/hero_tianshi.png", "疾风普罗凯尔拉:"},
    {"Util/hero_nvwang.png", "女王纽泰伦"},
};
constexpr int kSpeakerCount = static_cast<int>(sizeof kSpeakers / sizeof kSpeakers[0]);

// The first level of chapters 2..7; chapter 1 starts at level 0.
constexpr int kChapterStarts[] = {3, 9, 15, 21, 27, 32};
constexpr const char* kFonts[] = {"Font/juqing1.fnt", "Font/juqing2.fnt", "Font/juqing3.fnt",
                                  "Font/juqing4.fnt", "Font/juqing5.fnt", "Font/juqing6.fnt",
                                  "Font/juqing7.fnt"};

std::vector<std::vector<JuqingView::Line>> readScript() {
  std::vector<std::vector<JuqingView::Line>> levels;
  auto text = engine::FileUtils::getInstance().getStringFromFile(kScript);
  if (!text) {
    ENGINE_WARN("JuqingView: the script %s is missing; no dialogue", kScript);
    return levels;
  }
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(text->data(), text->data() + text->size(), &root, &errors) ||
      !root.isObject() || !root["levels"].isArray()) {
    ENGINE_WARN("JuqingView: the script %s does not read: %s", kScript, errors.c_str());
    return levels;
  }
  const Json::Value& all = root["levels"];
  for (Json::ArrayIndex l = 0; l < all.size(); ++l) {
    std::vector<JuqingView::Line>& lines = levels.emplace_back();
    if (!all[l].isArray()) continue;
    for (Json::ArrayIndex i = 0; i < all[l].size(); ++i) {
      const Json::Value& e = all[l][i];
      if (!e.isObject() || !e["text"].isString()) {
        ENGINE_WARN("JuqingView: level %u line %u has no text; skipped", l, i);
        continue;
      }
      JuqingView::Line line;
      line.text = e["text"].asString();
      line.speaker = e["speaker"].isInt() ? e["speaker"].asInt() : kHero;
      lines.push_back(std::move(line));
    }
  }
  return levels;
}

}  // namespace

const std::vector<JuqingView::Line>& JuqingView::linesFor(int level) {
  static const std::vector<std::vector<Line>> script = readScript();
  static const std::vector<Line> none;
  if (level < 0 || static_cast<size_t>(level) >= script.size()) return none;
  return script[static_cast<size_t>(level)];
}

const JuqingView::Speaker& JuqingView::speaker(int s) {
  if (s < 0 || s >= kSpeakerCount) {
    ENGINE_WARN("JuqingView: no speaker %d; shown as the hero", s);
    return kSpeakers[kHero];
  }
  return kSpeakers[s];
}

const char* JuqingView::fontFor(int level) {
  size_t chapter = 0;
  while (chapter < std::size(kChapterStarts) && level >= kChapterStarts[chapter]) ++chapter;
  return kFonts[chapter];
}

JuqingView* JuqingView::create(BattleLink* battle) {
  return engine::createWith(&JuqingView::initWith, battle);
}

bool JuqingView::initWith(BattleLink* battle) {
  battle_ = battle != nullptr ? battle : BattleScreens::runningLink();
  return init();
}

bool JuqingView::init() {
  if (!initScreen(kDim)) return false;
  Data* data = Data::sharedData();
  // After the last level is won the battle shows the last one again, and so does its dialogue.
  level = storyLevelIndex(data->m_CurLevel, static_cast<int>(data->mapInfos.size()));

  const float k = data->scale;
  frameSprite = place::picture(this, kFrame, place::at(0, 0), 1);
  portrait = engine::Sprite::create();
  portrait->setPosition(place::at(170, 190, place::From::leftBottom));
  portrait->setScale(place::spriteScale());
  addChild(portrait, 0);
  textLabel = engine::LabelBMFont::create("", fontFor(level));
  nameLabel = engine::LabelBMFont::create("", kNameFont);
  textLabel->setPosition(place::at(-284, 0));
  nameLabel->setPosition(place::at(-284, 110));
  for (engine::LabelBMFont* label : {textLabel, nameLabel}) {
    label->setScale(1.5f * k);
    label->setAnchorPoint({0, 0.5f});
    addChild(label, 5);
  }
  // Each tap shows the next line.
  buttons.anywhere = [this] { updateTxt(); };

  if (battle_ != nullptr) battle_->onEnemyPause();
  lineIndex = 0;
  updateTxt();
  return true;
}

void JuqingView::updateTxt() {
  const std::vector<Line>& lines = linesFor(level);
  // A level without lines shows the empty frame and closes at the first tap.
  if (lines.empty() && lineIndex == 0) {
    ++lineIndex;
    return;
  }
  if (lineIndex >= static_cast<int>(lines.size())) {
    callback();
    return;
  }
  const Line& line = lines[static_cast<size_t>(lineIndex)];
  const Speaker& who = speaker(line.speaker);
  portrait->setTextureFile(who.portrait);
  portrait->setAnchorPoint({0.5f, 0.5f});
  nameLabel->setString(who.name);
  if (line.speaker == kHero) {
    frameSprite->setFlipX(false);
    frameSprite->setPosition(place::at(0, 0));
    portrait->setPosition(place::at(260, 150, place::From::leftBottom));
  } else {
    frameSprite->setFlipX(true);
    frameSprite->setPosition(place::at(52, 0));
    portrait->setAnchorPoint({1, 0});
    portrait->setPosition(place::at(0, 0, place::From::rightBottom));
  }
  textLabel->setString(line.text);
  ++lineIndex;
}

void JuqingView::focusTargets(std::vector<FocusTarget>& out) const {
  if (isDone) return;
  FocusTarget anywhere;
  anywhere.area = focusArea(this);
  anywhere.ring = false;
  out.push_back(anywhere);
}

void JuqingView::callback() {
  if (isDone) return;
  isDone = true;
  Data* data = Data::sharedData();
  data->setDate();
  if (battle_ != nullptr) battle_->onResume();
  close();
}
