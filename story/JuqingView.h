#pragma once
// JuqingView: the conversation before a story level. A dimmed overlay over the paused battle with
// a speech frame, the speaker's portrait and name and one line; each tap shows the next line, and
// after the last one it saves, resumes the battle and removes itself. From the second line on a
// skip button (and the back key, pad B) ends the scene at once, as its last line does; the first
// line has none, so a first tap skips nothing. The portrait stands inside the frame at the
// speaker's end and the line is broken to the width left beside it.
#include <string>
#include <vector>

#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

namespace engine {
class LabelBMFont;
}

class BattleLink;

class JuqingView : public ScreenLayer {
 public:
  // One line of the script.
  struct Line {
    int speaker = 0;
    std::string text;
  };
  // One speaker: portrait picture and name as shown.
  struct Speaker {
    const char* portrait;
    const char* name;
  };

  // Over `battle`, whose link it keeps (the services' running battle when null).
  static JuqingView* create(BattleLink* battle = nullptr);
  bool initWith(BattleLink* battle);
  bool init() override;
  // The next line, or the finish after the last.
  void updateTxt();
  // The finish: save, resume the battle, go.
  void callback();
  // The skip button: the rest of the scene unread, the finish as after its last line.
  void toSkip();
  // Whether the skip button is up: from the second line on, until the finish.
  bool canSkip() const;
  // The host's back key (a phone's): the skip button, while it shows.
  void keyBackClicked() override;

  // The whole screen without a ring first, so Enter or A is the tap that shows the next line;
  // the skip button, when up, an arrow away and the back key's.
  void focusTargets(std::vector<FocusTarget>& out) const override;

  const char* typeName() const override { return "JuqingView"; }

  // The lines of story level L from the script ("Xml/juqing.json", read once); none for a level
  // the script does not hold.
  static const std::vector<Line>& linesFor(int level);
  // Speaker s (0..12); an unknown speaker is shown as the hero.
  static const Speaker& speaker(int s);
  // The bitmap font holding the glyphs of level L's chapter.
  static const char* fontFor(int level);
  // The names no row of a line breaks inside: the script's list and the speakers' names.
  static const std::vector<std::string>& unbreakableWords();

  engine::Sprite* frameSprite = nullptr;
  engine::Sprite* portrait = nullptr;
  engine::LabelBMFont* textLabel = nullptr;
  engine::LabelBMFont* nameLabel = nullptr;
  engine::Sprite* skipBtn = nullptr;
  int lineIndex = 0;
  int level = 0;
  bool isDone = false;
  // The line shown, as broken into rows, and the width the rows had (design units).
  std::vector<std::string> rows;
  float textWidth = 0;

 private:
  // Places the portrait inside the frame at the speaker's end and breaks the line into rows
  // that fit the rest of the frame.
  void layoutLine(const std::string& text, bool heroSide);
  BattleLink* battle_ = nullptr;  // the battle under it, or null
};
