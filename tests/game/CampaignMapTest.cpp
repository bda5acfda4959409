// The hub's map: dragging and pinching within its edges, the icons by progress, and a tap on an
// icon opening the level panel.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "screens/MapRules.h"
#include "tests/game/CampaignFixture.h"

using engine::Point;

namespace {

// The same drags on two frame shapes.
class HubDragTest : public CampaignTest, public ::testing::WithParamInterface<engine::Size> {
 protected:
  HubDragTest() { frameSize = GetParam(); }
};

TEST_P(HubDragTest, DragStopsAtTheMapsEdges) {
  GameMap* hub = openHub();
  const Point mid(frameSize.width / 2, frameSize.height / 2);
  // Right and up: the map's lower-left corner stays at the screen's.
  drag(0, mid, mid + Point(400, 300));
  EXPECT_EQ(hub->mapOffset, Point(0, 0));
  // Far left and down: the far edges meet the screen's, however far the finger goes.
  const float m = hub->mapView->getScale();
  const Point far(frameSize.width - 3000 * data->scale * m, frameSize.height - 2000 * data->scale * m);
  for (int i = 0; i < 4; ++i) drag(0, mid, mid - Point(500, 400));
  EXPECT_NEAR(hub->mapOffset.x, far.x, 0.01);
  EXPECT_NEAR(hub->mapOffset.y, far.y, 0.01);
  EXPECT_EQ(hub->mapView->getPosition(), hub->mapOffset);
  // Zoomed out as far as it goes the map is narrower than the screen only on a wide frame; it
  // never leaves the corner.
  hub->scrollWheel(-40);
  step();
  EXPECT_FLOAT_EQ(hub->mapView->getScale(), maprules::kMinMapScale);
  EXPECT_LE(hub->mapOffset.x, 0);
  EXPECT_GE(hub->mapOffset.x, frameSize.width - 3000 * data->scale * maprules::kMinMapScale - 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Frames, HubDragTest,
                         ::testing::Values(engine::Size(1136, 800), engine::Size(1280, 720)));

// The hub on a frame shape, and the levels whose icon no place of the map can clear there: on
// a very tall or a very wide frame the map's edge holds level 12 or 13 a little off the screen
// or under the banner.
struct HubShape {
  engine::Size frame;
  std::vector<int> neverClear;
};
void PrintTo(const HubShape& s, std::ostream* os) { *os << s.frame.width << "x" << s.frame.height; }

class HubOpeningTest : public CampaignTest, public ::testing::WithParamInterface<HubShape> {
 protected:
  HubOpeningTest() { frameSize = GetParam().frame; }
};

// For every level as the newest one: the hub opens with it in the clear (or as near as the
// map's edges let it come), and a tap on it (on the marker, where there is one) opens its panel.
TEST_P(HubOpeningTest, EveryLevelAsTheNewestOpensInTheClearAndATapOpensIt) {
  std::vector<int> notClear;
  for (int level = 1; level <= 36; ++level) {
    GameMap* hub = openHub(level);
    const int v = level - 1;
    if (!levelInTheClear(hub, v)) notClear.push_back(level);
    tap(hub->mapView->startMarker != nullptr ? hub->mapView->startMarker : hub->mapView->levelIcons[v]);
    EXPECT_NE(find<LevelView>(), nullptr) << "level " << level;
    EXPECT_EQ(data->m_CurLevel, v) << "level " << level;
    EXPECT_EQ(find<Loading>(), nullptr) << "level " << level << ": the tap also pressed a hub button";
  }
  EXPECT_EQ(notClear, GetParam().neverClear);
}

// After the third win, continue on the title: the hub opens with the fourth level's marker in
// the clear, and tapping it opens that level's panel.
TEST_P(HubOpeningTest, ContinueAfterTheThirdWinShowsTheFourthLevel) {
  saveCheckedToday();
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  store.setIntegerForKey("m_Maxlevel", 4);
  store.setIntegerForKey("view_story_index", 11);
  store.setBoolForKey("isOneGame", true);
  store.flush();
  GameMenu* menu = launchToMenu();
  ASSERT_NE(menu, nullptr);
  settle(5);
  tap(menu->continueBtn);
  GameMap* hub = stepUntil<GameMap>(600);
  ASSERT_NE(hub, nullptr);
  settle(5);
  ASSERT_EQ(Data::sharedData()->m_Maxlevel, 4);
  ASSERT_NE(hub->mapView->startMarker, nullptr);
  EXPECT_TRUE(levelInTheClear(hub, 3));
  const Point marker = screenCentre(hub->mapView->startMarker);
  EXPECT_TRUE(engine::Rect({0, 0}, frameSize).containsPoint(marker)) << marker.x << "," << marker.y;
  tapAt(marker);
  ASSERT_NE(find<LevelView>(), nullptr);
  EXPECT_EQ(Data::sharedData()->m_CurLevel, 3);
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

INSTANTIATE_TEST_SUITE_P(Frames, HubOpeningTest,
                         ::testing::Values(HubShape{{1136, 800}, {}}, HubShape{{1280, 720}, {}},
                                           HubShape{{1170, 540}, {}}, HubShape{{1024, 768}, {}},
                                           HubShape{{320, 240}, {}}, HubShape{{600, 1000}, {12}},
                                           HubShape{{2400, 600}, {13}}),
                         [](const ::testing::TestParamInfo<HubShape>& info) {
                           return std::to_string(static_cast<int>(info.param.frame.width)) + "x" +
                                  std::to_string(static_cast<int>(info.param.frame.height));
                         });

TEST(MapRulesTest, OffsetIsClampedAtEveryScale) {
  struct Case {
    Point in;
    engine::Size visible;
    float scale, mapScale;
    Point out;
  };
  const Case cases[] = {
      {{50, 20}, {1136, 800}, 1, 0.7f, {0, 0}},
      {{-5000, -5000}, {1136, 800}, 1, 0.7f, {1136 - 2100, 800 - 1400}},
      {{-5000, -5000}, {1280, 720}, 1.0134f, 2.0f, {1280 - 6080.4f, 720 - 4053.6f}},
      // A map smaller than the screen sits at the corner.
      {{-100, -100}, {3000, 2000}, 1, 0.45f, {0, 0}},
      {{-10, -10}, {1136, 800}, 1, 0.7f, {-10, -10}},
  };
  for (const Case& c : cases) {
    const Point out = maprules::clampMapOffset(c.in, c.visible, c.scale, c.mapScale);
    EXPECT_NEAR(out.x, c.out.x, 0.05) << c.in.x << "," << c.in.y << " at " << c.mapScale;
    EXPECT_NEAR(out.y, c.out.y, 0.05) << c.in.x << "," << c.in.y << " at " << c.mapScale;
  }
  EXPECT_FLOAT_EQ(maprules::pinchMapScale(0.7f, 100, 1000), 2.0f);
  EXPECT_FLOAT_EQ(maprules::pinchMapScale(0.7f, 100, 10), 0.45f);
  EXPECT_FLOAT_EQ(maprules::pinchMapScale(0.7f, 100, 150), 1.05f);
  EXPECT_FLOAT_EQ(maprules::pinchMapScale(0.7f, 0, 150), 0.7f);
}

TEST(MapRulesTest, TheMapShowsALevelClearOfTheHubsPieces) {
  // A 1000 x 800 screen with a banner at the top middle and a row of buttons at the bottom.
  const std::vector<engine::Rect> hub = {{300, 680, 400, 120}, {0, 0, 1000, 120}};
  const engine::Size visible(1000, 800);
  struct Case {
    const char* what;
    std::optional<Point> from;  // where the player left the map; none as the hub opens
    engine::Rect level;         // from the map's corner
    engine::Size map;
    Point out;
    float hidden;  // what stays under the hub or off the screen
  };
  const Case cases[] = {
      {"clear at the corner: to the middle all the same", {}, {700, 500, 50, 50}, {2400, 1600},
       {-225, -125}, 0},
      {"near the corner: as near the middle as the edges allow", {}, {100, 200, 50, 50}, {2400, 1600},
       {0, 0}, 0},
      {"under the banner: to the middle", {}, {400, 700, 50, 50}, {2400, 1600}, {0, -325}, 0},
      {"off the screen: to the middle", {}, {1500, 1400, 50, 50}, {2400, 1600}, {-1025, -800}, 0},
      {"the map's far edge holds it under the banner: beside it", {}, {1180, 890, 50, 50}, {1500, 1000},
       {-480, -200}, 0},
      {"no clear place: the least hides, nearest the middle", {}, {450, 90, 50, 50}, {1200, 800},
       {0, 0}, 50 * 30},
      {"moved by the player and clear: it stays", Point(-300, -200), {700, 500, 50, 50}, {2400, 1600},
       {-300, -200}, 0},
      {"moved past the edges: clamped first", Point(50, -5000), {400, 1000, 50, 50}, {2400, 1600},
       {0, -800}, 0},
      {"moved and covered: to the middle", Point(0, 0), {400, 700, 50, 50}, {2400, 1600}, {0, -325}, 0},
  };
  for (const Case& c : cases) {
    const Point out = c.from ? maprules::mapOffsetKeeping(*c.from, c.level, c.map, visible, hub)
                             : maprules::mapOffsetShowing(c.level, c.map, visible, hub);
    EXPECT_NEAR(out.x, c.out.x, 0.01) << c.what;
    EXPECT_NEAR(out.y, c.out.y, 0.01) << c.what;
    EXPECT_NEAR(maprules::hiddenArea(out, c.level, visible, hub), c.hidden, 0.5f) << c.what;
    EXPECT_EQ(maprules::clampMapOffset(out, visible, c.map.width / 3000, 1), out) << c.what;
  }
  // Nowhere clear: where the least of it hides. A box 60 high on a screen it cannot leave, in
  // a band that hides all of it on the left and half of it on the right.
  const std::vector<engine::Rect> band = {{0, 0, 600, 800}, {600, 0, 400, 30}};
  const Point out = maprules::mapOffsetShowing({800, 0, 50, 60}, {2000, 800}, visible, band);
  EXPECT_NEAR(out.x, -200, 0.01);
  EXPECT_NEAR(maprules::hiddenArea(out, {800, 0, 50, 60}, visible, band), 50 * 30, 0.5f);
  for (int m : {-3, 0, 1, 4, 36}) EXPECT_EQ(maprules::newestLevel(m), m < 1 ? 0 : m - 1) << m;
  EXPECT_EQ(maprules::newestLevel(37), 35);
}

TEST_F(CampaignTest, PinchFollowsTheFingersWithinItsLimitsAndEndsWithEitherFinger) {
  GameMap* hub = openHub();
  touchDown(0, Point(500, 400));
  step();
  touchDown(1, Point(600, 400));
  step();
  EXPECT_EQ(hub->touchState, 2);
  touchMove(1, Point(650, 400));
  step();
  EXPECT_NEAR(hub->mapView->getScale(), 0.7f * 1.5f, 1e-4);
  touchMove(1, Point(3000, 400));
  step();
  EXPECT_FLOAT_EQ(hub->mapView->getScale(), 2.0f);
  touchMove(1, Point(501, 400));
  step();
  EXPECT_FLOAT_EQ(hub->mapView->getScale(), 0.45f);
  // Lifting one finger ends the gesture: the other one no longer drags.
  touchMove(1, Point(700, 400));
  step();
  const float zoom = hub->mapView->getScale();
  touchUp(1, Point(700, 400));
  step();
  EXPECT_EQ(hub->touchState, 0);
  const Point before = hub->mapOffset;
  touchMove(0, Point(300, 200));
  step();
  EXPECT_EQ(hub->mapOffset, before);
  EXPECT_FLOAT_EQ(hub->mapView->getScale(), zoom);
  touchUp(0, Point(300, 200));
  step();
}

TEST_F(CampaignTest, IconsFollowTheFurthestLevelReached) {
  struct Case {
    int maxLevel;
    int visibleOrdinary;  // ordinary icons shown
    const char* boss3;    // the first boss's icon
    bool marker;
  };
  const Case cases[] = {{1, 1, "map_icon0s.png", true},
                        {3, 2, "map_icon0.png", false},
                        {5, 4, "map_icon0.png", true},
                        {37, 24, "map_icon0.png", false}};
  for (const Case& c : cases) {
    GameMap* hub = openHub(c.maxLevel);
    int ordinary = 0;
    for (int v = 0; v < 36; ++v) {
      engine::Sprite* icon = hub->mapView->levelIcons[v];
      if ((v + 1) % 3 == 0) {
        EXPECT_TRUE(icon->isVisible()) << "boss icon " << v;
      } else {
        ordinary += icon->isVisible();
      }
    }
    EXPECT_EQ(ordinary, c.visibleOrdinary) << c.maxLevel;
    EXPECT_EQ(hub->mapView->levelIcons[2]->resourceName(), c.boss3) << c.maxLevel;
    EXPECT_EQ(hub->mapView->startMarker != nullptr, c.marker) << c.maxLevel;
    EXPECT_EQ(hub->mapView->levelIcons[35]->resourceName(), c.maxLevel > 35 ? "map_icon11.png" : "map_icon11s.png");
  }
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

// The box a number's digits cover on screen.
engine::Rect digitsOnScreen(const MKNumber* number) {
  engine::Rect box;
  bool first = true;
  for (const engine::Node* glyph : number->getContainer()->getChildren()) {
    const engine::Rect g = glyph->worldBoundingBox();
    box = first ? g : maprules::enclosing(box, g);
    first = false;
  }
  return box;
}

// Every shown icon carries its level's number under it, in gold once open and pale on a boss
// still locked; at the smallest and the largest zoom the digits read and hide neither the icon
// nor the marker.
TEST_F(CampaignTest, EachIconShowsItsLevelsNumberAtEveryZoom) {
  constexpr float kReadablePixels = 16;
  for (int maxLevel : {1, 5, 37}) {
    for (float notches : {0.f, -30.f, 30.f}) {
      GameMap* hub = openHub(maxLevel);
      engine::Director::getInstance()->queueWheel(notches);
      step();
      const std::string row = "reached " + std::to_string(maxLevel) + ", zoom " + std::to_string(hub->mapView->getScale());
      const MapView* map = hub->mapView;
      for (int v = 0; v < 36; ++v) {
        SCOPED_TRACE(row + ", level " + std::to_string(v + 1));
        const MKNumber* number = map->levelNumbers[v];
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getValue(), v + 1);
        EXPECT_EQ(number->isVisible(), map->levelIcons[v]->isVisible());
        if (!number->isVisible()) continue;
        const bool open = v < maxLevel;
        const engine::Node* glyph = number->getContainer()->getChildren().front();
        EXPECT_EQ(glyph->getOpacity() == 255, open);
        EXPECT_EQ(static_cast<const engine::Sprite*>(glyph)->resourceName(),
                  open ? "Util/number_huang.png" : "Util/number_bai.png");
        const engine::Rect digits = digitsOnScreen(number);
        const engine::Rect icon = map->levelIcons[v]->worldBoundingBox();
        EXPECT_GE(digits.size.height, kReadablePixels);
        EXPECT_LE(digits.getMaxY(), icon.getMinY() + 0.01f) << "under the icon";
        EXPECT_NEAR(digits.getMidX(), icon.getMidX(), 1);
        if (map->startMarker != nullptr) {
          EXPECT_FALSE(digits.intersectsRect(map->startMarker->worldBoundingBox()));
        }
        // Nor over a neighbour's icon.
        for (int w = 0; w < 36; ++w) {
          if (map->levelIcons[w]->isVisible()) {
            EXPECT_FALSE(digits.intersectsRect(map->levelIcons[w]->worldBoundingBox())) << "icon " << w + 1;
          }
        }
      }
    }
  }
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

TEST_F(CampaignTest, TheMarkerOpensTheNewestLevelAndATapMustEndWhereItBegan) {
  GameMap* hub = openHub(5);
  // Begun on level 2, lifted on level 1: nothing opens.
  touchDown(0, iconOnScreen(hub, 1));
  step();
  touchUp(0, iconOnScreen(hub, 0));
  step();
  EXPECT_EQ(find<LevelView>(), nullptr);
  // A locked level's boss icon does not open.
  tap(hub->mapView->levelIcons[8]);
  EXPECT_EQ(find<LevelView>(), nullptr);
  tap(hub->mapView->startMarker);
  LevelView* panel = find<LevelView>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(data->m_CurLevel, 4);
  EXPECT_EQ(data->isLevelOpen, 1);
  EXPECT_EQ(panel->chapterPicture, 5);
  tap(panel->closeBtn);
  EXPECT_EQ(find<LevelView>(), nullptr);
  EXPECT_EQ(data->isLevelOpen, 0);
  tap(hub->mapView->levelIcons[2]);
  ASSERT_NE(find<LevelView>(), nullptr);
  EXPECT_EQ(data->m_CurLevel, 2);
}

TEST_F(CampaignTest, ATouchBegunOffEveryLevelOpensNoneWhereverItEnds) {
  GameMap* hub = openHub(5);
  tap(hub->mapView->levelIcons[2]);
  LevelView* panel = find<LevelView>();
  ASSERT_NE(panel, nullptr);
  tap(panel->closeBtn);
  ASSERT_EQ(find<LevelView>(), nullptr);
  // Just right of level 3's icon (its growth is to the left and below) and on the music button.
  const engine::Rect icon = hub->mapView->levelIcons[2]->worldBoundingBox();
  const Point beside(icon.origin.x + icon.size.width + 4, icon.origin.y + icon.size.height / 2);
  for (int v = 0; v < 5; ++v) {
    ASSERT_FALSE(hub->mapView->levelIcons[v]->worldBoundingBox().containsPoint(beside)) << v;
  }
  for (const Point from : {beside, screenCentre(hub->musicBtn)}) {
    const bool music = data->isMusic;
    touchDown(0, from);
    step();
    touchUp(0, iconOnScreen(hub, 2));
    step();
    EXPECT_EQ(find<LevelView>(), nullptr) << from.x << "," << from.y;
    EXPECT_EQ(data->isLevelOpen, 0);
    EXPECT_EQ(data->isMusic, music) << "the music button was let go elsewhere";
  }
  // A tap on the level still opens it.
  tap(hub->mapView->levelIcons[2]);
  ASSERT_NE(find<LevelView>(), nullptr);
  EXPECT_EQ(data->m_CurLevel, 2);
}

// The back button belongs to the hub: a level dragged under it is not opened by the tap that
// leaves.
TEST_F(CampaignTest, ALevelUnderTheBackButtonIsNotOpenedByItsTap) {
  GameMap* hub = openHub(36);
  const Point back = screenCentre(hub->backBtn);
  int under = -1;
  for (int level = 0; level < 36 && under < 0; ++level) {
    hub->mapOffset = hub->mapOffset + (back - iconOnScreen(hub, level));
    step();
    if (hub->mapView->levelIcons[level]->worldBoundingBox().containsPoint(back)) under = level;
  }
  ASSERT_GE(under, 0) << "no level reaches the back button";
  tap(hub->backBtn);
  EXPECT_EQ(find<LevelView>(), nullptr) << "level " << under + 1 << " opened under back";
  EXPECT_EQ(data->isLevelOpen, 0);
}

TEST_F(CampaignTest, ThePanelShowsTheLevelsPictures) {
  struct Case {
    int level;
    int chapter;
    const char* kind;
  };
  const Case cases[] = {{0, 1, "level_common.png"}, {2, 3, "level_boss1.png"}, {5, 6, "level_boss1.png"},
                        {6, 2, "level_common.png"}, {35, 6, "level_boss1.png"}};
  for (const Case& c : cases) {
    openHub(36);
    data->m_CurLevel = c.level;
    LevelView* panel = LevelView::create();
    engine::Director::getInstance()->getRunningScene()->addChild(panel, 99);
    step();
    EXPECT_EQ(panel->chapterPicture, c.chapter) << c.level;
    bool kindShown = false;
    std::string pictures;
    for (engine::Node* child : panel->getChildren()) kindShown = kindShown || child->resourceName() == c.kind;
    EXPECT_TRUE(kindShown) << c.level;
    EXPECT_GE(panel->tipPicture, 1);
    EXPECT_LE(panel->tipPicture, 7);
  }
  for (int r : {-13, -7, 0, 6, 13}) EXPECT_EQ(maprules::tipPicture(r), 1 + (r < 0 ? -r : r) % 7) << r;
}

TEST_F(CampaignTest, StartGoesToTheBattleThroughTheLoadingScreen) {
  GameMap* hub = openHub(1);
  tap(hub->mapView->startMarker);
  LevelView* panel = find<LevelView>();
  ASSERT_NE(panel, nullptr);
  tap(panel->startBtn);
  EXPECT_EQ(data->isLevelOpen, 0);
  EXPECT_NE(find<Loading>(), nullptr);
  EXPECT_EQ(Loading::type, 6);
}

}  // namespace
