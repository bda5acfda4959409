// The flying damage numbers: blows that land together spread their numbers, and no number flies
// over the HUD, on every frame shape.
#include <gtest/gtest.h>

#include <vector>

#include "battle/NumberRules.h"
#include "tests/battle/FieldFixture.h"
#include "widgets/MKNumber.h"

namespace {

using engine::Point;
using engine::Rect;
using engine::Size;

TEST(NumberRules, ANumberStartsWhereItNeitherHidesAnotherNorCrossesTheHud) {
  // Two digits, at scale 1: the flight covers x - 14.4 .. x + 88 and y - 9.9 .. y + 103 (drifting
  // right), its peak y + 37 .. y + 103.
  const Size digits(64, 44);
  const Rect screen(0, 0, 1136, 800);
  const Rect bar(0, 700, 500, 100);
  const struct Case {
    const char* what;
    Point wanted;
    float drift;
    std::vector<Rect> flying, hud, controls;
    Point start;
  } cases[] = {
      {"nothing near: where it was asked", {500, 300}, 1, {}, {bar}, {}, {500, 300}},
      {"one in the air there: stacked above it", {500, 300}, 1,
       {numberPeakBox({500, 300}, digits, 1, 1)}, {}, {}, {500, 370}},
      {"two stacked there: the nearer free place, below", {500, 300}, 1,
       {numberPeakBox({500, 300}, digits, 1, 1), numberPeakBox({500, 370}, digits, 1, 1)}, {}, {},
       {500, 230}},
      {"under the bar: passes below it, the top of the screen being too near", {200, 620}, 1, {},
       {bar}, {}, {200, 593}},
      {"beside the bar: untouched", {700, 620}, 1, {}, {bar}, {}, {700, 620}},
      {"drifting left into a box beside it: moved", {200, 620}, -1, {}, {Rect(0, 700, 150, 100)},
       {}, {200, 593}},
      {"drifting right away from it: untouched", {200, 620}, 1, {}, {Rect(0, 700, 150, 100)}, {},
       {200, 620}},
      {"over a control with room above it", {200, 560}, 1, {}, {}, {Rect(150, 500, 100, 100)},
       {200, 613.9f}},
      {"no room clear of the controls: they give way, the bar does not", {200, 620}, 1, {}, {bar},
       {Rect(0, 0, 500, 695)}, {200, 593}},
      {"no room clear of another number: it gives way", {200, 600}, 1,
       {numberPeakBox({200, 593}, digits, 1, 1)}, {bar, Rect(0, 0, 500, 570)}, {}, {200, 593}},
      {"no room at all: where it was asked", {200, 300}, 1, {}, {Rect(0, 0, 500, 800)}, {},
       {200, 300}},
  };
  for (const Case& c : cases) {
    const Point p = numberStart(c.wanted, digits, c.drift, 1, c.flying, c.hud, c.controls, screen);
    EXPECT_NEAR(p.x, c.start.x, 0.01f) << c.what;
    EXPECT_NEAR(p.y, c.start.y, 0.01f) << c.what;
  }
}

class DamageNumberTest : public FieldTest, public ::testing::WithParamInterface<Size> {
 protected:
  DamageNumberTest() { frameSize = GetParam(); }

  // The numbers in the air, as the battle placed them (on screen).
  std::vector<MKNumber*> numbers() const {
    std::vector<MKNumber*> out;
    for (engine::Node* n : battle->roleLayer->getChildren()) {
      if (auto* m = dynamic_cast<MKNumber*>(n)) out.push_back(m);
    }
    return out;
  }
  // The box a number covers on screen over its flight; drift -1 for a fighter facing right.
  Rect flightOf(const MKNumber* m, float drift) const {
    const Point start = battle->convertToNodeSpace(
        battle->roleLayer->convertToWorldSpace(m->getPosition()));
    return numberFlightBox(start, m->glyphBox().size * (1 / m->getScaleX()), drift, data->scale);
  }
};

TEST_P(DamageNumberTest, BlowsLandingTogetherSpreadTheirNumbersAndNoneFliesOverTheHud) {
  startLevel(0);
  battle->player->isInvincible = true;  // the only numbers are the test's
  const float s = data->scale;
  // Three blows at once on one spot in the middle of the field.
  const Point mid = battle->roleLayer->convertToNodeSpace(VisibleRect::center());
  for (int i = 0; i < 3; ++i) battle->MKNumberHurt(45, mid, false);
  std::vector<MKNumber*> shown = numbers();
  ASSERT_EQ(shown.size(), 3u);
  for (size_t i = 0; i < shown.size(); ++i) {
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const Point a = shown[i]->getPosition();
      const Point b = shown[j]->getPosition();
      const Size d = shown[i]->glyphBox().size * (1 / shown[i]->getScaleX());
      EXPECT_FALSE(numberPeakBox(a, d, 1, s).intersectsRect(numberPeakBox(b, d, 1, s)))
          << "numbers " << i << " and " << j << " hide each other";
    }
  }
  seconds(1);
  EXPECT_TRUE(numbers().empty()) << "each number goes after its flight";

  // Blows on fighters standing just under the HUD's top-left and top-right boxes.
  const std::vector<Rect> hud = battle->hudBoxes();
  ASSERT_FALSE(hud.empty());
  for (const Point at : {VisibleRect::leftTop() + Point(300, -200) * s,
                         VisibleRect::rightTop() + Point(-80, -160) * s}) {
    const Point wanted = battle->roleLayer->convertToNodeSpace(at - Point(0, 50 * s));
    battle->MKNumberHurt(-30, wanted, true);
    battle->MKNumberHurt(-2000, wanted, true);
  }
  shown = numbers();
  ASSERT_EQ(shown.size(), 4u);
  for (const MKNumber* m : shown) {
    for (const Rect& box : hud) {
      EXPECT_FALSE(flightOf(m, -1).intersectsRect(box)) << "a number over the HUD";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FrameShapes, DamageNumberTest,
                         ::testing::Values(Size(1136, 800), Size(1280, 720), Size(1170, 540)));

}  // namespace
