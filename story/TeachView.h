#pragma once
// The hub's guide: a dimmed overlay with a guide figure, a speech frame, a caption and an arrow
// and ring on the button being explained, which is lifted above the dimming. Each tap is one
// step (view_story_index): 4 a welcome, 6 to 10 the shop, hero, goods, skill and tower buttons.
// It saves and leaves after 4 (index 5) and after 10 (index 11).
#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"
#include "widgets/TeachHub.h"

class GuideCaption;

namespace teach {
// The lifted nodes and caption of a step; null for a step the guide does not show.
struct TeachStep {
  int step;
  const char* caption;
  HubPart lifted[3];  // up to three hub parts, the first is the target
};
const TeachStep* teachStep(int step);
// The step a tap leads to: 4 → 5 and 10 → 11 end the guide; 6..9 go on; others stay.
int nextTeachStep(int step);
// Whether a step is the last of its visit (the guide saves and leaves after it).
bool endsTeaching(int step);
}  // namespace teach

class TeachView : public ScreenLayer {
 public:
  static TeachView* create();
  bool init() override;

  // Shows the step of the current view_story_index over `hub` (the overlay's parent-to-be).
  void initTeach(TeachHub* hub);
  // Saves and takes the overlay away.
  void callback();

  const char* typeName() const override { return "TeachView"; }
  // Keys: the button the step points at (its tap is the step's tap), else a tap anywhere.
  void focusTargets(std::vector<FocusTarget>& out) const override;

  engine::Sprite* frameSprite = nullptr;
  engine::Sprite* guide = nullptr;
  engine::Sprite* arrow = nullptr;
  engine::Sprite* ring = nullptr;
  engine::Sprite* caption = nullptr;
  GuideCaption* words = nullptr;  // how to go on: a tap, or the keys that are one

 private:
  // The hub, while this overlay still belongs to it.
  TeachHub* liveHub() const;
  void lift(const teach::TeachStep& step, int z);
  // A tap anywhere: the next step, or the guide's leave after the last.
  void nextStep();
  void leave();

  TeachHub* hub = nullptr;  // the parent; checked by liveHub before use
};
