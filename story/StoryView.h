#pragma once
// The story intro: four illustrated panels of four seconds each. The panel is view_story_index,
// so an intro left half-way resumes where it stopped. After the last panel the starting
// equipment is given and the hub is loaded. From the second panel on a skip button (and the back
// key) goes there at once; the first panel has no button, so a first tap skips nothing.
#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class StoryView : public ScreenLayer {
 public:
  static StoryView* create();
  bool init() override;

  // Every 4 s: the next panel, or the end of the story.
  void callBack();
  // The end of the story, by the last panel or by the skip button: the starting equipment, then
  // the hub.
  void finish();
  // The host's back key (a phone's): the skip button, while it shows.
  void keyBackClicked() override;

  const char* typeName() const override { return "StoryView"; }

  engine::Sprite* picture = nullptr;
  engine::Sprite* caption = nullptr;
  engine::Sprite* skipBtn = nullptr;
  bool isOver = false;

 private:
  void showPanel(int index);
};
