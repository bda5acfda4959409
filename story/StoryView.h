#pragma once
// The story intro: four illustrated panels of four seconds each, not skippable. The panel is
// view_story_index, so an intro left half-way resumes where it stopped. After the last panel the
// starting equipment is given and the hub is loaded.
#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "widgets/Focus.h"

class StoryView : public engine::LayerColor, public Focusable {
 public:
  static StoryView* create();
  bool init() override;

  // Every 4 s: the next panel, or the end of the story.
  void callBack();

  // Taps are taken and do nothing.
  bool onTouchBegan(engine::Touch*) override { return true; }
  const char* typeName() const override { return "StoryView"; }
  // Keys reach the story as a tap anywhere (which waits for the panels like a finger's).
  void focusTargets(std::vector<FocusTarget>& out) const override { addTapAnywhere(out, this); }

  engine::Sprite* picture = nullptr;
  engine::Sprite* caption = nullptr;

 private:
  void showPanel(int index);
};
