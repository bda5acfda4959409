#pragma once
// A blocking alert on the desktop; headless runs log and record it instead.
#include <string>
#include <vector>

namespace engine {

struct RecordedMessageBox {
  std::string text;
  std::string title;
};

void MessageBox(const std::string& text, const std::string& title);
// The desktop host turns real alerts on once it has a window.
void setMessageBoxInteractive(bool interactive);
const std::vector<RecordedMessageBox>& recordedMessageBoxes();
void clearRecordedMessageBoxes();

}  // namespace engine
