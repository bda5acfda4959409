/*
 * Plays the story intro as timed panels and then leaves for the hub through the loading screen.
 * Progress lives in Data's view_story_index, not in the layer: init shows the panel it names, and
 * each timer tick raises it. Ticks to 1 and 2 ask the screen switch for the story again, the tick
 * to 3 redraws this same layer, and the next one ends the intro. The timer, the skip button and
 * the back key all end in finish, which runs once.
 */
#include "story/StoryView.h"

#include <algorithm>

#include "data/Data.h"
#include "data/ScreenSwitch.h"
#include "engine/base/Random.h"
#include "engine/core/Actions.h"
#include "engine/gfx/TextureCache.h"
#include "story/SkipButton.h"
#include "story/StoryRules.h"

namespace {
constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr float kPanelSeconds = 4.0f;
constexpr const char* kPanelTimer = "callBack";
constexpr int kShakenPanel = 2;
constexpr int kLastPanel = 3;
// The first panel is seen whole before the story can be skipped.
constexpr int kFirstSkippablePanel = 1;
constexpr int kSkipZ = 2;
// The skip button in the top right corner, clear of the pictures' captions at the bottom.
constexpr float kSkipX = -100, kSkipY = -55;
}  // namespace

StoryView* StoryView::create() { return engine::createWith(&StoryView::init); }

bool StoryView::init() {
  if (!initScreen(kBlack, kOrdinaryPriority)) return false;
  setPosition(0, 0);
  // Taps beside the skip button are taken and do nothing; OK reaches the story as that tap
  // (which waits for the panels like a finger's), the skip button is an arrow away.
  buttons.anywhere = [] {};
  buttons.anywhereFirst = true;
  Data* data = Data::sharedData();
  const float s = place::spriteScale();
  const engine::Point c = place::at(0, 0);

  picture = engine::Sprite::create();
  picture->setPosition(c);
  picture->setScale(2 * data->scaleMax / data->scaleBase);
  addChild(picture, 1);
  caption = engine::Sprite::create();
  caption->setPosition(place::at(0, -300));
  caption->setOpacity(0);
  caption->setScale(0.1f * s);
  addChild(caption, 1);
  // Runs 0.3 + 0.2 + 2 + 0.7 = 3.2 s, so the caption has faded out before the 4 s panel ends.
  caption->runAction(engine::Sequence::create({
      engine::Spawn::create({engine::FadeIn::create(0.3f), engine::ScaleTo::create(0.3f, 1.3f * s)}),
      engine::ScaleTo::create(0.2f, s),
      engine::DelayTime::create(2),
      engine::FadeOut::create(0.7f),
  }));
  showPanel(data->view_story_index);

  if (data->view_story_index == kShakenPanel) {
    // The third panel shakes twice and flickers.
    const float r1 = static_cast<float>(engine::rand48().nextUnit()) * 100 * s;
    const float r2 = static_cast<float>(engine::rand48().nextUnit()) * 100 * s;
    // Adds up to 3.9 s, just inside the panel's 4 s. Both jumps land on c, so the picture ends
    // where it started.
    picture->runAction(engine::Sequence::create({
        engine::DelayTime::create(1.5f),
        engine::JumpTo::create(0.1f, c, r1, 1),
        engine::DelayTime::create(0.5f),
        engine::JumpTo::create(0.2f, c, r2, 2),
        engine::DelayTime::create(0.2f),
        engine::Blink::create(1.4f, 30),
    }));
  }
  skipBtn = story::addSkipButton(this, place::at(kSkipX, kSkipY, place::From::rightTop), kSkipZ);
  skipBtn->setVisible(data->view_story_index >= kFirstSkippablePanel);
  buttons.add(story::skipButton(skipBtn, [this] { finish(); }, [this] { return !isOver; }));
  setKeypadEnabled(true);
  // The timer repeats: after the tick that brings up the last panel it must fire once more to
  // reach finish.
  schedule(kPanelTimer, [this](float) { callBack(); }, kPanelSeconds);
  return true;
}

void StoryView::showPanel(int index) {
  const story::StoryPanel& panel = story::storyPanel(index);
  picture->setTextureFile(panel.picture);
  // A panel without a caption leaves the sprite's texture as it was.
  if (panel.caption != nullptr) caption->setTextureFile(panel.caption);
}

void StoryView::callBack() {
  Data* data = Data::sharedData();
  const float s = data->scale / data->scaleBase;
  const float a = data->scaleMax / data->scaleBase;
  data->view_story_index += 1;
  const int index = data->view_story_index;
  if (index == kLastPanel) {
    // The last panel comes in this same layer, with a punch.
    showPanel(index);
    // The old sequences must stop first, or they would go on changing the same scale and opacity
    // as the new ones.
    caption->stopAllActions();
    caption->setOpacity(0);
    caption->runAction(engine::Sequence::create({
        engine::Spawn::create({engine::FadeIn::create(0.2f), engine::ScaleTo::create(0.2f, 1.3f * s)}),
        engine::ScaleTo::create(0.2f, s),
        engine::DelayTime::create(3.2f),
        engine::FadeOut::create(0.4f),
    }));
    picture->stopAllActions();
    // A blink stopped halfway can leave the sprite hidden.
    picture->setVisible(true);
    picture->runAction(engine::Sequence::create({engine::ScaleTo::create(0.2f, 3 * a), engine::ScaleTo::create(0.1f, 2 * a)}));
    return;
  }
  // Stopped before the switch, so a further tick cannot raise the index again and pass over a
  // panel.
  unschedule(kPanelTimer);
  if (index > 0 && index < kLastPanel) {
    screenSwitch().toStory();
    return;
  }
  finish();
}

void StoryView::keyBackClicked() {
  // While the button is hidden, on the first panel, the back key does nothing.
  if (isOver || !isShown(skipBtn)) return;
  playClick();
  finish();
}

void StoryView::finish() {
  if (isOver) return;
  // Set before the rest, so a skip and a timer tick cannot both hand over the equipment.
  isOver = true;
  unschedule(kPanelTimer);
  Data* data = Data::sharedData();
  // A skip on panel 1 lifts the index from 1 to 4, which marks the intro as seen; a higher index
  // stays.
  data->view_story_index = std::max(data->view_story_index, story::kStoryOver);
  engine::TextureCache::getInstance().removeUnusedTextures();
  story::giveStartingEquipment(*data);
  data->toLoading(kHubTarget);
}
