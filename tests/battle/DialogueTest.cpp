// The dialogue before a story level as the player sees it: lines broken to the frame's width
// without splitting a name or a word, and the portrait whole inside the frame, clear of the
// battle's controls on every frame shape.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Controls.h"
#include "battle/StopView.h"
#include "engine/media/LabelBMFont.h"
#include "story/DialogueRules.h"
#include "story/JuqingView.h"
#include "tests/battle/FieldFixture.h"
#include "tests/gamesupport/FreshSave.h"
#include "tests/support/SaveFlushes.h"

namespace {

using engine::Rect;
using engine::Size;

// One unit a Chinese character, half a unit a Latin one or a space.
float units(std::string_view s) {
  float w = 0;
  for (unsigned char c : s) {
    if (c < 0x80) {
      w += 0.5f;
    } else if ((c & 0xC0) != 0x80) {
      w += 1;
    }
  }
  return w;
}

TEST(DialogueRules, RowsFitTheWidthAndBreakOnlyWhereAReaderWould) {
  const std::vector<std::string> names = {"深渊领主", "凯瑞尔"};
  const struct Case {
    const char* what;
    const char* text;
    float width;
    std::vector<std::string> rows;
  } cases[] = {
      {"the script's own breaks are dropped", "啊！难道是那个邪恶的深渊领\n主突破", 40,
       {"啊！难道是那个邪恶的深渊领主突破"}},
      {"a name stays whole", "那个邪恶的深渊领主突破", 7, {"那个邪恶的", "深渊领主突破"}},
      {"a name split by the script", "快来凯瑞\n尔你在哪", 4, {"快来", "凯瑞尔你", "在哪"}},
      {"no row starts with closing punctuation", "一二三四，五六", 4, {"一二三", "四，五六"}},
      {"an ellipsis stays with its word", "了吗……", 3, {"了", "吗……"}},
      {"no row ends with opening punctuation", "他说「走吧」", 3, {"他说", "「走", "吧」"}},
      {"Latin breaks at spaces", "the quick brown fox", 5, {"the quick", "brown fox"}},
      {"a break between Latin words becomes a space", "the\nquick", 10, {"the quick"}},
      {"figures stay together", "获得100金币", 3, {"获得", "100金", "币"}},
      {"the indent stays, the spaces at the end go", "   天空这是怎么了？ \n             ", 20,
       {"   天空这是怎么了？"}},
      {"a word wider than the row is cut", "abcdefghij", 2, {"abcd", "efgh", "ij"}},
      {"nothing to show", "  \n  ", 10, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(story::wrapDialogue(c.text, c.width, units, names), c.rows) << c.what;
  }
}

// The boxes of the battle's controls on screen.
std::vector<Rect> controlBoxes(const GameEngine& b) {
  std::vector<Rect> out;
  std::vector<const engine::Node*> nodes = {b.joystickBase, b.attackButton, b.pauseButton,
                                            b.buffButton,   b.weaponButton, b.potionButton,
                                            b.potionIcon};
  for (const engine::Sprite* s : b.skillButtons) nodes.push_back(s);
  for (const engine::Sprite* s : b.skillIcons) nodes.push_back(s);
  for (const engine::Node* n : nodes) {
    if (n != nullptr && n->isVisible()) out.push_back(n->boundingBox());
  }
  return out;
}

bool contains(const Rect& outer, const Rect& inner, float slack = 0.5f) {
  return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
         inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

std::string withoutBreaks(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != '\n' && c != ' ') out += c;
  }
  return out;
}

class DialogueShapeTest : public FieldTest, public ::testing::WithParamInterface<Size> {
 protected:
  DialogueShapeTest() { frameSize = GetParam(); }
};

TEST_P(DialogueShapeTest, ThePortraitStandsWholeInTheFrameClearOfTheControls) {
  startLevel(0, true);
  step();
  JuqingView* talk = over<JuqingView>();
  ASSERT_NE(talk, nullptr);
  const Rect screen(0, 0, frameSize.width, frameSize.height);
  const std::vector<Rect> controls = controlBoxes(*battle);
  ASSERT_GE(controls.size(), 6u);
  const std::vector<JuqingView::Line>& lines = JuqingView::linesFor(0);
  ASSERT_GE(lines.size(), 2u) << "the hero and another speaker";
  for (const JuqingView::Line& line : lines) {
    SCOPED_TRACE(line.text);
    ASSERT_EQ(over<JuqingView>(), talk);
    const Rect frame = talk->frameSprite->boundingBox();
    const Rect portrait = talk->portrait->boundingBox();
    const Rect text = talk->textLabel->boundingBox();
    EXPECT_GT(portrait.size.height, frame.size.height / 2) << "a portrait, not a stamp";
    EXPECT_TRUE(contains(screen, portrait));
    EXPECT_TRUE(contains(frame, portrait));
    EXPECT_GT(talk->portrait->getZOrder(), talk->frameSprite->getZOrder()) << "not behind it";
    EXPECT_TRUE(contains(frame, text));
    EXPECT_TRUE(contains(frame, talk->nameLabel->boundingBox()));
    EXPECT_FALSE(text.intersectsRect(portrait)) << "the line is not drawn over the face";
    // The speaker's end: the hero's at the left, everyone else's at the right.
    EXPECT_EQ(portrait.getMidX() < frame.getMidX(), line.speaker == 0);
    for (const Rect& c : controls) {
      EXPECT_FALSE(portrait.intersectsRect(c)) << "a control under the portrait";
      EXPECT_FALSE(frame.intersectsRect(c)) << "a control under the frame";
    }
    // Every character of the line is there, at the size the frame is drawn for.
    EXPECT_EQ(withoutBreaks(talk->textLabel->getString()), withoutBreaks(line.text));
    EXPECT_FLOAT_EQ(talk->textLabel->getScaleX(), 1.5f * data->scale);
    EXPECT_GT(talk->textWidth, 400) << "the frame's width, not half of it";
    tapAt(VisibleRect::center());
  }
  EXPECT_EQ(over<JuqingView>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(FrameShapes, DialogueShapeTest,
                         ::testing::Values(Size(1136, 800), Size(1280, 720), Size(1170, 540)));

class DialogueTest : public FieldTest {};

TEST_F(DialogueTest, EveryLineOfTheScriptFitsTheFrameAtItsFullSize) {
  // Rows are measured in design units, so one frame shape speaks for all.
  for (int level = 0; level < 36; ++level) {
    data->m_CurLevel = level;
    engine::RefPtr<JuqingView> talk(JuqingView::create(nullptr));
    ASSERT_NE(talk.get(), nullptr);
    const size_t count = JuqingView::linesFor(level).size();
    for (size_t i = 0; i < count; ++i) {
      SCOPED_TRACE(JuqingView::linesFor(level)[i].text);
      EXPECT_FLOAT_EQ(talk->textLabel->getScaleX(), 1.5f * data->scale);
      EXPECT_LE(talk->rows.size(), 3u);
      for (const std::string& row : talk->rows) {
        talk->textLabel->setString(row);
        EXPECT_LE(talk->textLabel->getContentSize().width * 1.5f, talk->textWidth + 0.01f) << row;
      }
      if (i + 1 < count) talk->updateTxt();
    }
  }
  EXPECT_EQ(engine::missingCount(engine::MissingKind::Glyph), 0);
}

// The dialogue with the keys and pad wired as the game wires them.
class DialogueSkipTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    controls = std::make_unique<Controls>();
    director()->setInputListener(controls.get());
  }
  void TearDown() override {
    director()->setInputListener(nullptr);
    controls.reset();
    FieldTest::TearDown();
  }
  static engine::Director* director() { return engine::Director::getInstance(); }

  // Level `level` on a new save, its dialogue read up to line `line` (1 the first).
  JuqingView* talkAt(int level, int line) {
    runLayer(CountingLayer::create());
    step();
    data = freshSave();
    startLevel(level, true);
    step();
    for (int i = 1; i < line; ++i) tapAt(VisibleRect::center());
    return over<JuqingView>();
  }
  // Once the scene is over: the battle goes on, no menu over it, and the save file.
  std::string fightingAndSaved() {
    EXPECT_EQ(over<JuqingView>(), nullptr);
    EXPECT_EQ(over<StopView>(), nullptr);
    EXPECT_FALSE(battle->isPaused);
    seconds(3);
    EXPECT_FALSE(enemies().empty()) << "the battle goes on";
    return SaveFlushes::onDisk();
  }

  std::unique_ptr<Controls> controls;
};

// From the second line on, the skip button, the back key, pad B, or an arrow to the button and
// Enter end the scene as its last line does: the battle starts and the save is the same. Escape
// skips rather than opening the pause menu while the scene is up.
TEST_F(DialogueSkipTest, ASkippedSceneStartsTheBattleAsItsLastLineDoes) {
  const struct {
    const char* way;
    int level, line;
    std::function<void(JuqingView*)> skip;
  } rows[] = {
      {"a tap on skip", 0, 2, [this](JuqingView* t) { tap(t->skipBtn); }},
      {"Escape", 0, 4, [this](JuqingView*) { key(engine::Key::Escape); }},
      {"an arrow, then Enter", 0, 3, [this](JuqingView*) { key(engine::Key::Right); key(engine::Key::Enter); }},
      {"pad B on the last line", 0, 7, [this](JuqingView*) { pad(engine::PadButton::B); }},
      {"a tap on skip", 1, 2, [this](JuqingView* t) { tap(t->skipBtn); }},
      {"Backspace", 1, 3, [this](JuqingView*) { key(engine::Key::Backspace); }},
      {"a phone's back key", 1, 4, [this](JuqingView*) { pressBack(); step(); }},
  };
  for (const auto& r : rows) {
    const std::string row = std::string(r.way) + ", level " + std::to_string(r.level + 1) + " line " + std::to_string(r.line);
    SCOPED_TRACE(row);
    const int lines = static_cast<int>(JuqingView::linesFor(r.level).size());
    ASSERT_GE(lines, r.line);
    talkAt(r.level, lines + 1);
    const std::string read = fightingAndSaved();
    ASSERT_NE(read.find("view_story_index"), std::string::npos);

    JuqingView* talk = talkAt(r.level, r.line);
    ASSERT_NE(talk, nullptr);
    ASSERT_TRUE(talk->skipBtn->isVisible());
    r.skip(talk);
    EXPECT_EQ(fightingAndSaved(), read);
  }
}

// The first line of a scene has no skip: the back key and pad B leave it up (and open no pause
// menu), and a tap where the button would stand reads on, as a tap anywhere does; a scene of one
// line is closed by that tap alone.
TEST_F(DialogueSkipTest, NothingSkipsTheFirstLine) {
  ASSERT_EQ(JuqingView::linesFor(10).size(), 1u);
  for (int level : {0, 10}) {
    SCOPED_TRACE(level + 1);
    JuqingView* talk = talkAt(level, 1);
    ASSERT_NE(talk, nullptr);
    EXPECT_FALSE(talk->skipBtn->isVisible());
    key(engine::Key::Escape);
    pad(engine::PadButton::B);
    key(engine::Key::Backspace);
    pressBack();
    step();
    EXPECT_EQ(over<JuqingView>(), talk);
    EXPECT_EQ(talk->lineIndex, 1);
    EXPECT_EQ(over<StopView>(), nullptr);
    EXPECT_TRUE(battle->isPaused);
    tapAt(screenCentre(talk->skipBtn));
    if (level == 10) {
      fightingAndSaved();
      continue;
    }
    EXPECT_EQ(talk->lineIndex, 2);
    EXPECT_TRUE(talk->skipBtn->isVisible());
  }
}

}  // namespace
