#include "story/JuqingView.h"

#include <json/json.h>

#include <algorithm>
#include <memory>

#include "data/BattleLink.h"
#include "data/BattleScreens.h"
#include "data/Data.h"
#include "data/EndRules.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/LabelBMFont.h"
#include "story/DialogueRules.h"
#include "story/SkipButton.h"

namespace {

constexpr const char* kScript = "Xml/juqing.json";
constexpr const char* kNameFont = "Font/mingzi.fnt";
constexpr const char* kFrame = "teach/teach_frame.png";
constexpr int kHero = 0;

// The speech frame's layout, in design units: the portrait stands inside the frame at the
// speaker's end, fitted to the frame's height, so it is never cut by the screen's edge and never
// lies over the battle's controls on any frame shape; the name and the line take the rest.
constexpr float kOthersShift = 52;  // the other speakers' (mirrored) frame sits this far right
constexpr float kFrameBorder = 18;  // the frame picture's border
constexpr float kTextGap = 16;      // between the portrait and the text, and the text's margin
constexpr float kNameY = 110;       // the name's row
constexpr float kTextY = 0;         // the line's rows are centred here
constexpr float kTextScale = 1.5f;  // the name and the line are drawn at 1.5
constexpr float kSmallestText = 1.0f;  // a line too long for the frame shrinks, to this at most
constexpr int kSkipZ = 6;
// The skip button just above the frame's right end, clear of the battle's pause button in the
// corner and of the portraits inside the frame.
constexpr float kSkipX = 340, kSkipY = 200;
// The skip button comes with the second line: a first tap only reads on.
constexpr int kFirstSkippableLine = 1;

// The position in this table is the speaker number used in the script, so reordering entries would
// give existing lines another face and name.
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
// One font per chapter: six chapter starts split the levels into seven ranges, so fontFor can
// yield any index from 0 to 6.
constexpr const char* kFonts[] = {"Font/juqing1.fnt", "Font/juqing2.fnt", "Font/juqing3.fnt",
                                  "Font/juqing4.fnt", "Font/juqing5.fnt", "Font/juqing6.fnt",
                                  "Font/juqing7.fnt"};

struct Script {
  std::vector<std::vector<JuqingView::Line>> levels;
  std::vector<std::string> words;  // names a row never breaks inside
};

Script readScript() {
  Script script;
  auto text = engine::FileUtils::getInstance().getStringFromFile(kScript);
  if (!text) {
    ENGINE_WARN("JuqingView: the script %s is missing; no dialogue", kScript);
    return script;
  }
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(text->data(), text->data() + text->size(), &root, &errors) ||
      !root.isObject() || !root["levels"].isArray()) {
    ENGINE_WARN("JuqingView: the script %s does not read: %s", kScript, errors.c_str());
    return script;
  }
  const Json::Value& all = root["levels"];
  for (Json::ArrayIndex l = 0; l < all.size(); ++l) {
    std::vector<JuqingView::Line>& lines = script.levels.emplace_back();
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
  const Json::Value& words = root["words"];
  for (Json::ArrayIndex i = 0; words.isArray() && i < words.size(); ++i) {
    if (words[i].isString() && !words[i].asString().empty()) {
      script.words.push_back(words[i].asString());
    } else {
      ENGINE_WARN("JuqingView: word %u of the script is not a text; skipped", i);
    }
  }
  return script;
}

const Script& script() {
  static const Script s = readScript();
  return s;
}

// A speaker's name as the lines write it: without the colon and the spaces of the name label.
std::string bareName(const char* name) {
  std::string out;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c != ' ' && *c != ':') out += *c;
  }
  return out;
}

}  // namespace

const std::vector<JuqingView::Line>& JuqingView::linesFor(int level) {
  static const std::vector<Line> none;
  const auto& levels = script().levels;
  if (level < 0 || static_cast<size_t>(level) >= levels.size()) return none;
  return levels[static_cast<size_t>(level)];
}

const std::vector<std::string>& JuqingView::unbreakableWords() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> all = script().words;
    for (const Speaker& s : kSpeakers) {
      std::string name = bareName(s.name);
      if (!name.empty()) all.push_back(std::move(name));
    }
    return all;
  }();
  return words;
}

const JuqingView::Speaker& JuqingView::speaker(int s) {
  if (s < 0 || s >= kSpeakerCount) {
    ENGINE_WARN("JuqingView: no speaker %d; shown as the hero", s);
    return kSpeakers[kHero];
  }
  return kSpeakers[s];
}

// Counts the chapter starts that are not above the level. Level 10 passes 3 and 9 and stops at 15,
// so chapter is 2 and the font is juqing3.fnt. Levels below 3 get the first font, levels from 32
// on the last.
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
  // Over the frame, inside which it stands; updateTxt places it for each speaker.
  portrait = engine::Sprite::create();
  addChild(portrait, 2);
  textLabel = engine::LabelBMFont::create("", fontFor(level));
  nameLabel = engine::LabelBMFont::create("", kNameFont);
  textLabel->setPosition(place::at(-284, 0));
  nameLabel->setPosition(place::at(-284, 110));
  for (engine::LabelBMFont* label : {textLabel, nameLabel}) {
    label->setScale(kTextScale * k);
    label->setAnchorPoint({0, 0.5f});
    addChild(label, 5);
  }
  // Each tap shows the next line; the skip button ends the scene.
  buttons.anywhere = [this] { updateTxt(); };
  buttons.anywhereFirst = true;
  skipBtn = story::addSkipButton(this, place::at(kSkipX, kSkipY), kSkipZ);
  buttons.add(story::skipButton(skipBtn, [this] { toSkip(); }, [this] { return canSkip(); }));
  setKeypadEnabled(true);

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
  nameLabel->setString(who.name);
  const bool heroSide = line.speaker == kHero;
  frameSprite->setFlipX(!heroSide);
  frameSprite->setPosition(place::at(heroSide ? 0 : kOthersShift, 0));
  layoutLine(line.text, heroSide);
  ++lineIndex;
  skipBtn->setVisible(canSkip());
}

bool JuqingView::canSkip() const {
  // lineIndex is the next line: the one shown is lineIndex - 1.
  return !isDone && lineIndex - 1 >= kFirstSkippableLine &&
         lineIndex <= static_cast<int>(linesFor(level).size());
}

void JuqingView::keyBackClicked() {
  if (!canSkip()) return;
  playClick();
  toSkip();
}

void JuqingView::toSkip() {
  if (!canSkip()) return;
  lineIndex = static_cast<int>(linesFor(level).size());
  callback();
}

void JuqingView::layoutLine(const std::string& text, bool heroSide) {
  const Data* data = Data::sharedData();
  const float base = data->scaleBase > 0 ? data->scaleBase : 1;
  // The frame's inside, in design units from the centre of the screen.
  const engine::Size frame = frameSprite->getContentSize() * (1 / base);
  const float centreX = heroSide ? 0 : kOthersShift;
  const float left = centreX - frame.width / 2 + kFrameBorder;
  const float right = centreX + frame.width / 2 - kFrameBorder;
  const float bottom = -frame.height / 2 + kFrameBorder;
  const float top = frame.height / 2 - kFrameBorder;

  // The portrait, whole, standing on the frame's inner edge at the speaker's end.
  const engine::Size picture = portrait->getContentSize() * (1 / base);
  float fit = 1;
  if (picture.height > 0) fit = std::min(fit, (top - bottom) / picture.height);
  if (picture.width > 0) fit = std::min(fit, (right - left) / 2 / picture.width);
  portrait->setScale(place::spriteScale(fit));
  portrait->setAnchorPoint(heroSide ? engine::Point(0, 0) : engine::Point(1, 0));
  portrait->setPosition(place::at(heroSide ? left : right, bottom));
  const float portraitWidth = picture.width * fit;

  // The name and the line share the rest of the width.
  const float textLeft = heroSide ? left + portraitWidth + kTextGap : left + kTextGap;
  const float textRight = heroSide ? right - kTextGap : right - portraitWidth - kTextGap;
  textWidth = std::max(0.0f, textRight - textLeft);
  nameLabel->setPosition(place::at(textLeft, kNameY));
  textLabel->setPosition(place::at(textLeft, kTextY));

  // The rows fit between the frame's bottom and the name; a line that would not is drawn smaller.
  const float nameHalf = nameLabel->getContentSize().height * kTextScale / 2;
  const float roomHalf = std::min(kTextY - bottom, kNameY - nameHalf - kTextY);
  float factor = kTextScale;
  for (;;) {
    const float f = factor;
    rows = story::wrapDialogue(text, textWidth,
                               [this, f](std::string_view piece) {
                                 textLabel->setString(std::string(piece));
                                 return textLabel->getContentSize().width * f;
                               },
                               unbreakableWords());
    std::string shown;
    for (const std::string& row : rows) shown += (shown.empty() ? "" : "\n") + row;
    textLabel->setString(shown);
    if (textLabel->getContentSize().height * factor / 2 <= roomHalf ||
        factor - 0.1f < kSmallestText) {
      break;
    }
    factor -= 0.1f;
  }
  textLabel->setScale(factor * data->scale);
}

void JuqingView::focusTargets(std::vector<FocusTarget>& out) const {
  if (isDone) return;
  buttons.focusTargets(out);
}

void JuqingView::callback() {
  if (isDone) return;
  isDone = true;
  skipBtn->setVisible(false);
  Data* data = Data::sharedData();
  data->setDate();
  if (battle_ != nullptr) battle_->onResume();
  close();
}
