#pragma once
// The story intro: four illustrated panels of four seconds each, not skippable. The panel is
// view_story_index, so an intro left half-way resumes where it stopped. After the last panel the
// starting equipment is given and the hub is loaded.
#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class StoryView : public ScreenLayer {
 public:
  static StoryView* create();
  bool init() override;

  // Every 4 s: the next panel, or the end of the story.
  void callBack();

  const char* typeName() const override { return "StoryView"; }

  engine::Sprite* picture = nullptr;
  engine::Sprite* caption = nullptr;

 private:
  void showPanel(int index);
};
