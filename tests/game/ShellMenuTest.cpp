// The main menu, help and about, pressed as a player would.
#include <regex>
#include <string>
#include <vector>

#include "app/GameCenter.h"
#include "data/Version.h"
#include "engine/core/Layer.h"
#include "engine/core/Touch.h"
#include "shop/About.h"
#include "shop/Help.h"
#include "story/StoryView.h"
#include "tests/game/DataFixture.h"
#include "tests/game/ShellFixture.h"
#include "widgets/MyDialog.h"

namespace {

// Drives the main menu through simulated touches, keys and pad input, then checks the nodes found
// in the scene, the game data, the save on disk and the recorded sounds. The shared fixture
// launches to a menu first, so each of its cases starts with that menu up and no recorded sounds.
// Where an effect needs frames to show, the case runs step or settle before looking. The menu
// pointer belongs to the running scene, so a case that changes scenes looks it up again before
// pressing another button. Two cases use other fixtures because they must prepare a stored setting
// or an item table before any menu exists.
class MenuTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    saveCheckedToday();
    menu = launchToMenu();
    // A fatal failure here ends SetUp and makes the test framework skip the case body, so no case
    // runs with a null menu.
    ASSERT_NE(menu, nullptr);
    settle(10);
    // Launching records preloads and the menu tune; dropping them lets a case count just the
    // sounds it causes itself.
    engine::Audio::getInstance().clearRecordedCalls();
  }

  // The dialog's message picture (its second child).
  static std::string dialogPicture(MyDialog* dialog) {
    // With fewer than two children the result is empty, so a comparison with a picture name fails
    // instead of reading past the end.
    return dialog->getChildren().size() > 1 ? dialog->getChildren()[1]->resourceName() : "";
  }

  // Held without a retain: once the scene is replaced this pointer is stale and must be fetched
  // again with find.
  GameMenu* menu = nullptr;
};

TEST_F(MenuTest, ShowsItsBackdropButtonsAndAnimations) {
  const std::vector<std::string> frames = {"menu_new1.png", "menu_continue1.png",
                                           "menu_help1.png", "menu_about.png",
                                           "map_btn_music.png"};
  // Same order as the frame names above, since the loop pairs the two lists by index.
  const engine::Sprite* buttons[] = {menu->newBtn, menu->continueBtn, menu->helpBtn,
                                     menu->aboutBtn, menu->musicBtn};
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(buttons[i]->resourceName(), frames[i]);
    EXPECT_GT(buttons[i]->getContentSize().width, 0) << frames[i];
  }
  EXPECT_FLOAT_EQ(menu->newBtn->getScale(), 0.8f);
  EXPECT_FLOAT_EQ(menu->aboutBtn->getScale(), 1.0f);
  EXPECT_EQ(screenCentre(menu->newBtn), engine::Point(568, 425));
  EXPECT_EQ(screenCentre(menu->aboutBtn), engine::Point(1086, 750));
  EXPECT_EQ(screenCentre(menu->musicBtn), engine::Point(50, 750));
  // Eight looping frame animations (two banners, six fires) and the hovering enemy.
  int animated = 0;
  // The comparison adds 0 or 1 per child, so a child running several actions still counts once: 8
  // looping animations and 1 enemy make 9.
  for (engine::Node* child : menu->getChildren()) animated += child->numberOfRunningActions() > 0;
  EXPECT_EQ(animated, 9);
  EXPECT_EQ(screenshotPixel(0, 0).a, 255);
}

// Two fingers hold two buttons at once, which shows that each touch id keeps its own pressed
// button. The looks differ: help swaps its picture, while about shrinks to 0.8. With no button
// activated, no click is counted either.
TEST_F(MenuTest, PressedButtonsShowTheirSecondLookUntilReleased) {
  touchDown(0, screenCentre(menu->helpBtn));
  step();
  EXPECT_EQ(menu->helpBtn->resourceName(), "menu_help2.png");
  touchDown(1, screenCentre(menu->aboutBtn));
  step();
  EXPECT_FLOAT_EQ(menu->aboutBtn->getScale(), 0.8f);
  // Released away from every button: nothing happens but the buttons come back.
  touchUp(0, engine::Point(5, 5));
  touchUp(1, engine::Point(5, 5));
  step();
  EXPECT_EQ(menu->helpBtn->resourceName(), "menu_help1.png");
  EXPECT_FLOAT_EQ(menu->aboutBtn->getScale(), 1.0f);
  EXPECT_EQ(find<Help>(), nullptr);
  EXPECT_EQ(clicks(), 0);
}

TEST_F(MenuTest, HitBoxesGrowLeftAndDownOnly) {
  // Copied while the button is at rest, so all the points below are measured from the unpressed,
  // full-size box.
  const engine::Rect box = menu->helpBtn->worldBoundingBox();
  struct Case {
    const char* where;
    engine::Point p;
    bool opens;
  };
  // At scale 1 the box grows by 20 on the left and 5 at the bottom.
  const Case cases[] = {
      {"just left, within 20", {box.getMinX() - 19, box.getMidY()}, true},
      {"just below, within 5", {box.getMidX(), box.getMinY() - 4}, true},
      {"too far left", {box.getMinX() - 22, box.getMidY()}, false},
      {"just right", {box.getMaxX() + 2, box.getMidY()}, false},
      {"just above", {box.getMidX(), box.getMaxY() + 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    tapAt(c.p);
    Help* help = find<Help>();
    EXPECT_EQ(help != nullptr, c.opens);
    // An open help screen would swallow the next case's tap, so it is closed before the loop goes
    // on. The corner point lies on no menu button.
    if (help != nullptr) tapAt(engine::Point(5, 5));
    EXPECT_EQ(find<Help>(), nullptr);
  }
}

TEST_F(MenuTest, HelpOpensOverTheMenuAndAnyTapClosesItWithoutReachingTheMenu) {
  // The value matters for the last part: if the closing tap leaked through to new game, index 5
  // would bring up a dialog, which the check below would catch. At index 0 it would enter the
  // story instead, and looking for a dialog would prove nothing.
  Data::sharedData()->view_story_index = 5;  // new game would ask a question
  tap(menu->helpBtn);
  Help* help = find<Help>();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->getZOrder(), GameCenter::kOverlayZ);
  EXPECT_EQ(find<GameMenu>(), menu) << "help lies over the menu";
  EXPECT_EQ(clicks(), 1);
  // The picture covers the screen: (1136 + 3) / 1136 * 1.184 wide, (800 + 3) / 800 * 1.184 high.
  const engine::Node* picture = help->getChildren().at(0);
  EXPECT_EQ(picture->resourceName(), "bg/fristgame.jpg");
  // The two factors come to about 1.187 wide and 1.188 high.
  EXPECT_FLOAT_EQ(picture->getScaleX(), 1139.0f / 1136 * 1.184f);
  EXPECT_FLOAT_EQ(picture->getScaleY(), 803.0f / 800 * 1.184f);
  settle();
  const engine::Rect shown = picture->worldBoundingBox();
  // Bounds rather than exact values, because the enlarged picture overhangs the 1136-wide screen
  // on both sides.
  EXPECT_LE(shown.getMinX(), 0);
  EXPECT_GE(shown.getMaxX(), 1136);

  // A tap on the new-game button under it only closes the help.
  tap(menu->newBtn);
  EXPECT_EQ(find<Help>(), nullptr);
  EXPECT_EQ(find<MyDialog>(), nullptr);
  EXPECT_EQ(Data::sharedData()->isDialog, 0);
  EXPECT_EQ(menu->newBtn->resourceName(), "menu_new1.png");
  // Still the single click from opening help: the closing tap adds none, and the button beneath
  // adds none.
  EXPECT_EQ(clicks(), 1);
}

TEST_F(MenuTest, AboutReplacesTheSceneAndATapReturnsToTheMenu) {
  tap(menu->aboutBtn);
  settle();
  About* about = find<About>();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(find<GameMenu>(), nullptr);
  const auto picture = [about](const std::string& name) -> const engine::Node* {
    for (const engine::Node* child : about->getChildren()) {
      if (child->resourceName() == name) return child;
    }
    return nullptr;
  };
  ASSERT_NE(picture("bg/menu_logo.png"), nullptr);
  ASSERT_NE(picture("Util/about.png"), nullptr);
  EXPECT_EQ(screenCentre(picture("bg/menu_logo.png")), engine::Point(284, 400));
  EXPECT_EQ(screenCentre(picture("Util/about.png")), engine::Point(852, 400));
  // The build's version, under the about picture, in glyphs its font holds (the missing count).
  const engine::LabelBMFont* version = about->getVersionLabel();
  ASSERT_NE(version, nullptr);
  EXPECT_TRUE(std::regex_match(std::string(kGameVersion), std::regex(R"(\d+\.\d+\.\d+)")))
      << kGameVersion;
  EXPECT_EQ(version->getString(), std::string("版本 ") + kGameVersion);
  EXPECT_TRUE(version->isVisible());
  EXPECT_EQ(screenCentre(version).x, 852);
  tapAt(engine::Point(100, 100));
  settle();
  EXPECT_EQ(find<About>(), nullptr);
  menu = find<GameMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(missingTotal(), 0) << missingNames;

  // The back key leaves the about screen as well, without asking anything.
  tap(menu->aboutBtn);
  settle();
  ASSERT_NE(find<About>(), nullptr);
  pressBack();
  settle(2);
  EXPECT_NE(find<GameMenu>(), nullptr);
  EXPECT_EQ(find<MyDialog>(), nullptr);
}

TEST_F(MenuTest, BackKeyAsksToLeaveOnceAndConfirmingSavesAndEnds) {
  // Changed in memory only, so finding 777 on disk at the end proves that confirming wrote the
  // save.
  Data::sharedData()->m_CurMoney = 777;
  pressBack();
  step();
  MyDialog* dialog = find<MyDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialogPicture(dialog), "d_t_exit.png");
  // Kind 1 marks the exit question and kind 0 the new-game question; both use the same dialog
  // class.
  EXPECT_EQ(menu->dialogKind, 1);
  EXPECT_EQ(clicks(), 1);

  pressBack();  // while the question is up: nothing at all
  step();
  EXPECT_EQ(countOf<MyDialog>(), 1);
  EXPECT_EQ(clicks(), 1);

  tap(dialog->getOkBtn());
  settle();
  EXPECT_TRUE(engine::Director::getInstance()->isEnded());
  // The default of -1 keeps a missing key from passing as a saved value.
  EXPECT_EQ(savedOnDisk().getIntegerForKey("m_CurMoney", -1), 777);
}

TEST_F(MenuTest, CancellingTheExitQuestionKeepsPlaying) {
  pressBack();
  step();
  MyDialog* dialog = find<MyDialog>();
  ASSERT_NE(dialog, nullptr);
  tap(dialog->getCancelBtn());
  settle();
  EXPECT_EQ(find<MyDialog>(), nullptr);
  EXPECT_FALSE(engine::Director::getInstance()->isEnded());
  // Guards against the block on repeated questions outliving the dialog that caused it.
  pressBack();  // and it can be asked again
  step();
  EXPECT_NE(find<MyDialog>(), nullptr);
}

// Cancels first and confirms second on the same data, so the reset can be traced to the OK button
// and not to the question being shown.
TEST_F(MenuTest, NewGameAfterTheStoryAsksAndOnlyConfirmingResets) {
  Data* data = Data::sharedData();
  data->view_story_index = 6;
  data->m_CurMoney = 9000;
  tap(menu->newBtn);
  MyDialog* dialog = find<MyDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialogPicture(dialog), "d_t_new_game.png");
  EXPECT_EQ(menu->dialogKind, 0);
  EXPECT_EQ(clicks(), 1);
  tap(menu->newBtn);  // the dialog takes every touch
  EXPECT_EQ(countOf<MyDialog>(), 1);

  tap(dialog->getCancelBtn());
  settle();
  EXPECT_EQ(data->m_CurMoney, 9000);
  EXPECT_EQ(data->view_story_index, 6);

  tap(menu->newBtn);
  // The cancelled dialog has been removed, so its old pointer can't be used for the second
  // question.
  dialog = find<MyDialog>();
  ASSERT_NE(dialog, nullptr);
  tap(dialog->getOkBtn());
  settle();
  EXPECT_EQ(data->m_CurMoney, 500);
  EXPECT_EQ(data->view_story_index, 0);
  EXPECT_EQ(data->myGoodsCount, 0) << "the first-start skills are not given again";
  // The reset leaves this flag set, and that is why the menu does not hand out the three starting
  // skills again.
  EXPECT_TRUE(data->isOneGame);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("m_CurMoney", -1), 500);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("view_story_index", -1), 0);
}

// Runs all four pairs of button and story index. Up to index 3 both buttons do the same thing:
// they enter the story, and new game resets nothing.
TEST_F(MenuTest, AnUnwatchedStoryIsEnteredWithoutAQuestion) {
  Data* data = Data::sharedData();
  for (bool newGame : {true, false}) {
    for (int index : {0, 3}) {
      SCOPED_TRACE(std::string(newGame ? "new game" : "continue") + " at story panel " + std::to_string(index));
      data->view_story_index = index;
      data->m_CurMoney = 1234;
      // Clicks add up over the four rounds, so each round compares with its own starting count.
      const int before = clicks();
      tap(newGame ? menu->newBtn : menu->continueBtn);
      settle();
      EXPECT_EQ(find<MyDialog>(), nullptr);
      EXPECT_EQ(find<Loading>(), nullptr);
      EXPECT_NE(find<StoryView>(), nullptr);
      EXPECT_EQ(data->view_story_index, index);
      EXPECT_EQ(data->m_CurMoney, 1234) << "the save is not touched";
      EXPECT_EQ(clicks(), before + 1);
      GameCenter::toMenu();
      settle();
      // Going back to the menu builds a new one, whose buttons the next round has to press.
      menu = find<GameMenu>();
      ASSERT_NE(menu, nullptr);
    }
  }
}

TEST_F(MenuTest, ContinueAfterTheStoryLoadsTheHub) {
  // One past the highest index that still enters the story in the case above: 3 shows the story, 4
  // loads the hub.
  Data::sharedData()->view_story_index = 4;
  tap(menu->continueBtn);
  Loading* loading = find<Loading>();
  ASSERT_NE(loading, nullptr);
  // Target 9 is the hub in the loading screen's table.
  EXPECT_EQ(Loading::type, 9);
  EXPECT_EQ(find<GameMenu>(), nullptr) << "the menu made way for the loading screen";
  EXPECT_EQ(clicks(), 1);
}

TEST_F(MenuTest, MusicToggleFlipsTheSettingAndThePictureAtOnce) {
  Data* data = Data::sharedData();
  tap(menu->musicBtn);
  EXPECT_FALSE(data->isMusic);
  EXPECT_EQ(menu->musicBtn->resourceName(), "map_btn_music2.png");
  EXPECT_EQ(engine::Audio::getInstance().getBackgroundMusicVolume(), 0.0f);
  EXPECT_FLOAT_EQ(menu->musicBtn->getScale(), 1.0f);
  tap(menu->musicBtn);
  EXPECT_TRUE(data->isMusic);
  EXPECT_EQ(menu->musicBtn->resourceName(), "map_btn_music.png");
  EXPECT_EQ(engine::Audio::getInstance().getBackgroundMusicVolume(), 1.0f);
  EXPECT_EQ(clicks(), 2);
}

// Built on the plain shell fixture because the setting must be stored before launch, and the menu
// fixture has already launched by the time a case begins. As no tune was ever started, switching
// music on has to play it, not just raise the volume.
TEST_F(ShellTest, TurningMusicOnInAMenuEnteredSilentStartsTheTune) {
  engine::KeyValueStore::shared().setBoolForKey("isMusic", false);
  saveCheckedToday();
  GameMenu* menu = launchToMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(heard("playMusic"), 0);
  EXPECT_EQ(menu->musicBtn->resourceName(), "map_btn_music2.png");
  tap(menu->musicBtn);
  EXPECT_TRUE(Data::sharedData()->isMusic);
  EXPECT_EQ(heard("playMusic", "Music/mp3/menu.mp3"), 1);
  EXPECT_TRUE(engine::Audio::getInstance().isBackgroundMusicPlaying());
}

TEST_F(DataTest, AFirstStartGivesNoItemTheTableLacks) {
  // An item table with weapons and armour but no skills.
  std::string goods = goodsTable();
  // Cuts just before the entry named g36 and closes the JSON array again, leaving 36 items. If the
  // marker text were not found, the whole table would stay and the size check below would fail.
  goods = goods.substr(0, goods.find(",\n{\"goodsId\": 0, \"goodsName\": \"g36\"")) + "\n]\n";
  // Must come before readDate, which loads the table.
  writeAsset("Xml/itemsdata.json", goods);
  Data* data = Data::sharedData();
  data->readDate();
  ASSERT_EQ(data->goodsInfos.size(), 36u);
  // Creating the menu is enough to run the first-start step; no scene or frame is needed. The flag
  // ends up set even though no skill could be added.
  ASSERT_NE(GameMenu::create(), nullptr);
  EXPECT_TRUE(data->isOneGame);
  EXPECT_TRUE(data->myGoods.empty());
  EXPECT_EQ(data->myGoodsCount, 0);
}

}  // namespace

// The whole menu by keyboard: the ring starts on continue, the arrows move it, the exit question
// ignores Escape and starts on cancel, so Enter keeps playing; the pad's B, two pushes towards OK
// and A leave.
TEST_F(MenuTest, KeysMoveAVisibleFocusAndTheExitQuestionNeedsAChoice) {
  EXPECT_FALSE(ringArea()) << "no ring before a key is used";
  key(engine::Key::Down);  // the first arrow shows the ring where it starts
  EXPECT_TRUE(ringOn(menu->continueBtn));
  key(engine::Key::Down);
  EXPECT_TRUE(ringArea());
  EXPECT_FALSE(ringOn(menu->continueBtn));
  key(engine::Key::Up);
  EXPECT_TRUE(ringOn(menu->continueBtn));

  key(engine::Key::Escape);
  MyDialog* dialog = find<MyDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(ringOn(dialog->getCancelBtn())) << "leaving asks with the focus on cancel";
  key(engine::Key::Escape);  // the question stays
  key(engine::Key::Backspace);
  EXPECT_EQ(countOf<MyDialog>(), 1);
  key(engine::Key::Enter);
  settle();
  EXPECT_EQ(find<MyDialog>(), nullptr);
  EXPECT_FALSE(engine::Director::getInstance()->isEnded());
  EXPECT_TRUE(ringOn(menu->continueBtn));

  Data::sharedData()->m_CurMoney = 4321;
  pad(engine::PadButton::B);
  dialog = find<MyDialog>();
  ASSERT_NE(dialog, nullptr);
  const bool okLeftOfCancel =
      dialog->getOkBtn()->worldBoundingBox().origin.x < dialog->getCancelBtn()->worldBoundingBox().origin.x;
  const engine::PadButton towardsOk =
      okLeftOfCancel ? engine::PadButton::DpadLeft : engine::PadButton::DpadRight;
  pad(towardsOk);  // the first push shows where the ring is
  EXPECT_TRUE(ringOn(dialog->getCancelBtn()));
  pad(towardsOk);
  EXPECT_TRUE(ringOn(dialog->getOkBtn()));
  pad(engine::PadButton::A);  // OK: saves and leaves, as the finger's OK does
  settle();
  EXPECT_TRUE(engine::Director::getInstance()->isEnded());
  EXPECT_EQ(savedOnDisk().getIntegerForKey("m_CurMoney", -1), 4321);
}

// The pad's stick on a screen: a push past half way moves the focus once, however long it is
// held; up is up and down is down.
TEST_F(MenuTest, ThePadsStickMovesTheFocusOncePerPush) {
  auto stick = [this](float y) {
    engine::Director::getInstance()->queuePadStick({0, y});
    settle();
  };
  stick(-1);  // the first push shows the ring where it starts
  EXPECT_TRUE(ringOn(menu->continueBtn));
  stick(-0.9f);
  EXPECT_TRUE(ringOn(menu->continueBtn)) << "still the same push";
  stick(0);
  stick(-1);
  EXPECT_TRUE(ringOn(menu->helpBtn)) << "down from continue";
  stick(0);
  stick(1);
  EXPECT_TRUE(ringOn(menu->continueBtn));
  stick(0);
  stick(1);
  EXPECT_TRUE(ringOn(menu->newBtn)) << "up from continue";
  // From rest, a little less than half way is no push; a little more is one.
  stick(0);
  stick(-0.4f);
  EXPECT_TRUE(ringOn(menu->newBtn));
  stick(0);
  stick(-0.6f);
  EXPECT_TRUE(ringOn(menu->continueBtn));
}
