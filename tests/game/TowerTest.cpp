// The tower panels by touch: the description, the floor list with its locked and unlocked
// floors, picking a floor, the page dots and the start of a floor.
#include <string>

#include "app/Loading.h"
#include "battle/GameEngine.h"
#include "shop/tower/WushenT.h"
#include "tests/game/ShellFixture.h"
#include "widgets/ScrollView.h"

namespace {

class TowerTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_NE(launchToMenu(), nullptr);
    settle(5);
    runLayer(CountingLayer::create());
    settle(2);
    data = Data::sharedData();
    data->initCache(9);  // the hub's sheets, which the panels are drawn over
  }

  WushenT2* openFloorList() {
    engine::Director::getInstance()->getRunningScene()->addChild(WushenT::create(), 999);
    settle();
    WushenT* hall = find<WushenT>();
    if (hall == nullptr) return nullptr;
    tap(hall->getStartButton());
    settle(2);
    EXPECT_EQ(find<WushenT>(), nullptr);
    return find<WushenT2>();
  }
  // The floor cards of the page shown.
  static w_boss* shownPage(WushenT2* list) {
    ScrollView* scroll = list->getScroll();
    for (engine::Node* child : scroll->getChildren()) {
      if (child->getTag() == scroll->getPage() * 3) return dynamic_cast<w_boss*>(child);
    }
    return nullptr;
  }
  void swipeLeft() {
    touchDown(0, engine::Point(800, 400));
    step();
    for (int x = 750; x >= 400; x -= 50) {
      touchMove(0, engine::Point(static_cast<float>(x), 400));
      step();
    }
    touchUp(0, engine::Point(400, 400));
    settle(40);
  }

  Data* data = nullptr;
};

TEST_F(TowerTest, ANewGameHasTheFirstFloorOpenAndChosen) {
  WushenT2* list = openFloorList();
  ASSERT_NE(list, nullptr);
  w_boss* page = shownPage(list);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getPicture(0)->resourceName(), "wushenT2_enemy1a.png");
  EXPECT_EQ(page->getPicture(1)->resourceName(), "wushenT2_enemy2b.png");
  EXPECT_TRUE(page->getSelection(0)->isVisible());
  EXPECT_FALSE(page->getSelection(1)->isVisible());
  // A locked floor keeps the choice where it was.
  tap(page->getPicture(1));
  settle();
  EXPECT_EQ(data->m_CurWushen, 0);
  EXPECT_TRUE(page->getSelection(0)->isVisible());
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

TEST_F(TowerTest, UnlockedFloorsArePickedOnAnyPage) {
  data->m_MaxWushen = 6;
  WushenT2* list = openFloorList();
  ASSERT_NE(list, nullptr);
  tap(shownPage(list)->getPicture(2));
  settle();
  EXPECT_EQ(data->m_CurWushen, 2);
  EXPECT_EQ(clicks(), 2) << "the start button and the floor";
  settle(5);  // the strip settles after the tap

  swipeLeft();
  ASSERT_EQ(list->getScroll()->getPage(), 1);
  settle(30);
  EXPECT_FLOAT_EQ(list->getDot(1)->getScale(), 1.5f);
  EXPECT_FLOAT_EQ(list->getDot(0)->getScale(), 1.0f);
  w_boss* page = shownPage(list);
  EXPECT_EQ(page->getPicture(2)->resourceName(), "wushenT2_enemy6a.png");
  tap(page->getPicture(1));
  settle();
  EXPECT_EQ(data->m_CurWushen, 4);
  EXPECT_TRUE(page->getSelection(1)->isVisible());

  // Back to the description, and from there closed.
  tap(list->getBackButton());
  settle(2);
  EXPECT_EQ(find<WushenT2>(), nullptr);
  WushenT* hall = find<WushenT>();
  ASSERT_NE(hall, nullptr);
  tap(hall->getCloseButton());
  settle(2);
  EXPECT_EQ(find<WushenT>(), nullptr);
  EXPECT_EQ(find<CountingLayer>()->touches, 0) << "the panels swallow every touch";
}

TEST_F(TowerTest, StartPlaysTheChosenFloor) {
  data->m_MaxWushen = 3;
  WushenT2* list = openFloorList();
  ASSERT_NE(list, nullptr);
  tap(shownPage(list)->getPicture(2));
  tap(list->getStartButton());
  settle(2);
  EXPECT_NE(find<Loading>(), nullptr);
  GameEngine* battle = stepUntil<GameEngine>(600);
  ASSERT_NE(battle, nullptr);
  EXPECT_TRUE(data->isWushen);
  EXPECT_EQ(data->m_CurWushen, 2);
}

}  // namespace
