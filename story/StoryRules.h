#pragma once
// The story intro's panels and the starting equipment it hands over, as plain rules.
class Data;

namespace story {

// The intro's panels are view_story_index 0..3; from 4 on it has been seen.
constexpr int kPanelCount = 4;
constexpr int kStoryOver = 4;

struct StoryPanel {
  const char* picture;
  const char* caption;  // null: no caption
};

// The panel shown at a story index; an index out of 0..3 shows the first.
const StoryPanel& storyPanel(int index);

// The first weapon of each class equipped, the first skill of each class in the bag (each once:
// a skill already held keeps its entry and level) and no skill in the slots yet.
void giveStartingEquipment(Data& data);

}  // namespace story
