// The hub's guide by keys and pad: Enter and A are its tap, and no key reaches the hub under it.
#include <memory>

#include "app/Controls.h"
#include "engine/core/Director.h"
#include "shop/store/ShopView.h"
#include "tests/game/CampaignFixture.h"

namespace {

class TeachKeysTest : public CampaignTest {
 protected:
  void SetUp() override {
    CampaignTest::SetUp();
    controls = std::make_unique<Controls>();
    engine::Director::getInstance()->setInputListener(controls.get());
  }
  void TearDown() override {
    engine::Director::getInstance()->setInputListener(nullptr);
    controls.reset();
    CampaignTest::TearDown();
  }
  std::unique_ptr<Controls> controls;
};

TEST_F(TeachKeysTest, EnterAndPadATakeTheTourStepByStepAndNothingUnderItIsPressed) {
  GameMap* hub = openHub(2, 6);
  // The arrows find nothing else to go to: the ring stays on what the step points at.
  key(engine::Key::Down);
  const auto pointed = ringArea();
  key(engine::Key::Right);
  EXPECT_EQ(ringArea(), pointed);
  key(engine::Key::Escape);
  EXPECT_EQ(data->view_story_index, 6);
  for (int step = 6; step <= 10; ++step) {
    if (step % 2 == 0) {
      key(engine::Key::Enter);
    } else {
      pad(engine::PadButton::A);
    }
    EXPECT_EQ(data->view_story_index, step + 1);
  }
  // While the guide walks out, keys still reach nothing under it.
  key(engine::Key::Enter);
  EXPECT_EQ(find<ShopView>(), nullptr);
  settle(90);
  EXPECT_EQ(hub->getChildByTag(GameMap::kTeachTag), nullptr);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("view_story_index", 0), 11);
}

}  // namespace
