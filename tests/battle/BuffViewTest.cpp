// The buff panel over a battle: the tiers' prices and ladder, the guide's free tier, and the
// return to the battle, once.
#include <vector>

#include "engine/base/Missing.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/media/LabelBMFont.h"
#include "shop/BuffView.h"
#include "tests/battle/FieldFixture.h"

namespace {

// What the panel should show at one multiplier; both vectors are indexed by tier - 1.
struct TierCase {
  float art;
  std::vector<bool> offered;
  std::vector<bool> sold;
};

}  // namespace

TEST(BuffRules, TheTiersFormALadderComparedInSinglePrecision) {
  // Having a tier marks it and the ones below as sold. The multipliers are floats: 1.1f differs
  // from the double 1.1, so comparing against a double could put a bought tier on the wrong rung.
  const TierCase cases[] = {
      {1.0f, {true, true, true}, {false, false, false}},
      {1.1f, {false, true, true}, {true, false, false}},
      {1.3f, {false, false, true}, {true, true, false}},
      {1.7f, {false, false, false}, {true, true, true}},
  };
  for (const TierCase& c : cases) {
    for (int t = 1; t <= kBuffTiers; ++t) {
      EXPECT_EQ(isTierOffered(t, c.art), c.offered[t - 1]) << c.art << " tier " << t;
      EXPECT_EQ(isTierSold(t, c.art), c.sold[t - 1]) << c.art << " tier " << t;
    }
  }
  EXPECT_EQ(tierOfArt(1.1f), 1);
  EXPECT_EQ(tierOfArt(1.3f), 2);
  EXPECT_EQ(tierOfArt(1.7f), 3);
  EXPECT_EQ(tierOfArt(1.0f), 0);
  // Tiers run from 1 to 3; a number on either side gives null, not the nearest tier.
  EXPECT_EQ(buffTier(0), nullptr);
  EXPECT_EQ(buffTier(4), nullptr);
}

class BuffViewTest : public FieldTest {
 protected:
  // The panel from the buff button, in a fresh battle.
  BuffView* open() {
    if (battle == nullptr) {
      startLevel(0);
    } else {
      // Later calls restart the same battle, which also resets the multiplier to 1.0; without
      // that, a tier bought in one case would count as sold in the next.
      battle->retry();
      skipOpening();
    }
    battle->player->isInvincible = true;
    tap(battle->buffButton);
    BuffView* v = panel();
    EXPECT_NE(v, nullptr);
    return v;
  }
  BuffView* panel() const {
    return static_cast<BuffView*>(battle->getChildByTag(kBuffViewTag));
  }
  // Looking up by tag yields a single child and would hide a duplicate, so this counts them all.
  int panels() const {
    int n = 0;
    for (engine::Node* c : battle->getChildren()) n += c->getTag() == kBuffViewTag ? 1 : 0;
    return n;
  }
};

TEST_F(BuffViewTest, PricesAgainstMoney) {
  struct Case {
    int money;
    int tier;
    bool bought;
    int left;
    float art;
  };
  // The tiers cost 100, 200 and 400. The exact price is enough, 400 - 400 = 0, and 399 is one
  // short.
  const Case cases[] = {
      {150, 1, true, 50, 1.1f},
      {150, 2, false, 150, 1.0f},
      {400, 3, true, 0, 1.7f},
      {399, 3, false, 399, 1.0f},
  };
  for (const Case& c : cases) {
    data->m_CurMoney = c.money;
    BuffView* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(battle->isPaused);
    tap(v->tierButtons[c.tier - 1]);
    EXPECT_EQ(data->m_CurMoney, c.left) << c.money << " for tier " << c.tier;
    EXPECT_FLOAT_EQ(data->m_CurArt, c.art);
    // Waited out in both branches, so a refused purchase is seen to leave the panel open for good
    // and not just for the length of the effect.
    seconds(1.2);
    if (c.bought) {
      EXPECT_EQ(panel(), nullptr) << "a purchase closes the panel after its effect";
      EXPECT_FALSE(battle->isPaused);
      EXPECT_TRUE(battle->artIcon->isVisible());
      // The default of -1 keeps a missing key from passing as the 0 left by the third tier.
      EXPECT_EQ(savedOnDisk().getIntegerForKey("m_CurMoney", -1), c.left);
    } else {
      EXPECT_NE(panel(), nullptr) << "too little money leaves the panel open";
      EXPECT_TRUE(battle->isPaused);
    }
  }
}

TEST_F(BuffViewTest, ABoughtTierIsShownSoldAndOnlyAHigherOneIsOffered) {
  data->m_CurMoney = 1000;
  BuffView* v = open();
  tap(v->tierButtons[1]);
  seconds(1.2);
  EXPECT_FLOAT_EQ(data->m_CurArt, 1.3f);
  EXPECT_EQ(data->m_CurMoney, 800);

  tap(battle->buffButton);
  v = panel();
  ASSERT_NE(v, nullptr);
  // Tier 1 was never bought, but 1.3 already outranks it, so it shows as sold as well and a tap on
  // it takes no money.
  for (int t : {0, 1}) {
    EXPECT_EQ(v->tierButtons[t]->displayFrame(),
              engine::SpriteFrameCache::getInstance().findFrame("buff_btn2.png"));
    tap(v->tierButtons[t]);
  }
  EXPECT_EQ(data->m_CurMoney, 800);
  EXPECT_FLOAT_EQ(data->m_CurArt, 1.3f);
  tap(v->tierButtons[2]);
  // A higher tier costs its full price, with nothing off for the one already held: 800 - 400 =
  // 400.
  EXPECT_EQ(data->m_CurMoney, 400);
  EXPECT_FLOAT_EQ(data->m_CurArt, 1.7f);

  // A new start of the battle forgets the multiplier.
  seconds(1.2);
  battle->retry();
  skipOpening();
  EXPECT_FLOAT_EQ(data->m_CurArt, 1.0f);
}

TEST_F(BuffViewTest, ClosingTwiceOrBuyingDuringTheEffectReturnsOnce) {
  data->m_CurMoney = 1000;
  BuffView* v = open();
  // Two fingers on two tiers in one frame: the first purchase starts the effect, the second is
  // ignored.
  touchDown(1, screenCentre(v->tierButtons[0]));
  touchDown(2, screenCentre(v->tierButtons[2]));
  step();
  touchUp(1, screenCentre(v->tierButtons[0]));
  touchUp(2, screenCentre(v->tierButtons[2]));
  step();
  // Only the first tier was paid, 1000 - 100; had both touches counted, 500 would be left.
  EXPECT_EQ(data->m_CurMoney, 900);
  EXPECT_FLOAT_EQ(data->m_CurArt, 1.1f);
  tap(v->closeButton);
  EXPECT_NE(panel(), nullptr) << "the close during the effect does nothing";
  seconds(1.2);
  EXPECT_EQ(panel(), nullptr);
  EXPECT_FALSE(battle->isPaused);

  // The close button: nothing bought, the battle resumes, once.
  tap(battle->buffButton);
  v = panel();
  ASSERT_NE(v, nullptr);
  // Both fingers are down before either lifts, so the second release must not close the panel or
  // resume the battle again.
  touchDown(1, screenCentre(v->closeButton));
  touchDown(2, screenCentre(v->closeButton));
  step();
  touchUp(1, screenCentre(v->closeButton));
  touchUp(2, screenCentre(v->closeButton));
  step();
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(data->m_CurMoney, 900);
  EXPECT_FALSE(battle->isPaused);
}

TEST_F(BuffViewTest, TwoFingersOnTheBuffButtonOpenOnePanel) {
  startLevel(0);
  const engine::Point at = screenCentre(battle->buffButton);
  touchDown(1, at);
  step();
  touchDown(2, at);
  step();
  touchUp(1, at);
  touchUp(2, at);
  step();
  EXPECT_EQ(panels(), 1);
  // A fresh touch where the button lies, with the panel already open, must not stack a second one.
  touchDown(3, at);
  step();
  touchUp(3, at);
  step();
  EXPECT_EQ(panels(), 1);
}

TEST_F(BuffViewTest, TheGuideGivesTheTopTierForFreeAfterTwentySeconds) {
  // With no money at all, the top tier can only come from the guide.
  data->m_CurMoney = 0;
  startLevel(0);
  battle->player->isInvincible = true;
  seconds(21.5);
  // The index is 1 while the guide waits for its tap and 2 once the free tier is taken, which
  // keeps the stages apart.
  ASSERT_EQ(data->view_equip_index, 1);
  EXPECT_TRUE(battle->isPaused);
  ASSERT_TRUE(battle->guideCircle->isVisible());

  // Only the circle opens the panel; the buttons under it are asleep meanwhile.
  tap(battle->attackButton);
  EXPECT_EQ(panel(), nullptr);
  EXPECT_FALSE(battle->attackHeld);
  tap(battle->guideCircle);
  BuffView* v = panel();
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(battle->guideCircle->isVisible());
  // The free tier's card says free where the others show their price.
  ASSERT_NE(v->freeLabel, nullptr);
  EXPECT_EQ(v->freeLabel->getString(), "免费");
  EXPECT_TRUE(v->freeLabel->isVisible());
  // The label's text needs glyphs that its bitmap font might lack; a character without one would
  // be counted here.
  EXPECT_EQ(engine::missingCount(engine::MissingKind::Glyph), 0);
  tap(v->closeButton);  // in the guide only the free tier counts
  ASSERT_EQ(panel(), v);
  tap(v->tierButtons[2]);
  EXPECT_FLOAT_EQ(data->m_CurArt, 1.7f);
  EXPECT_EQ(data->m_CurMoney, 0);
  EXPECT_EQ(data->view_equip_index, 2);
  seconds(1.2);
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("view_equip_index", -1), 2) << "saved as it closes";
  EXPECT_FALSE(battle->isPaused);
}
