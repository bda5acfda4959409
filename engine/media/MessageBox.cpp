/*
 * Logs and records each message, then shows a blocking SDL dialog only if interactive mode is on;
 * it starts off. One mutex guards both the flag and the record.
 */
#include "engine/media/MessageBox.h"

#include <SDL.h>

#include <mutex>

#include "engine/base/Log.h"

namespace engine {
namespace {

std::mutex g_mutex;
bool g_interactive = false;
std::vector<RecordedMessageBox> g_recorded;

}  // namespace

void MessageBox(const std::string& text, const std::string& title) {
  ENGINE_INFO("message box [%s]: %s", title.c_str(), text.c_str());
  bool interactive;
  {
    // The flag is copied inside this scope so that the lock is released before the dialog opens;
    // held longer, it would stall other threads calling these functions until the player answered.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_recorded.push_back({text, title});
    interactive = g_interactive;
  }
  if (!interactive) return;
  // Blocks until the player closes it; the director clamps the long frame that follows.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                               SDL_GetKeyboardFocus()) != 0) {
    ENGINE_WARN("cannot show the message box: %s", SDL_GetError());
  }
}

void setMessageBoxInteractive(bool interactive) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_interactive = interactive;
}

const std::vector<RecordedMessageBox>& recordedMessageBoxes() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_recorded;
}

void clearRecordedMessageBoxes() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_recorded.clear();
}

}  // namespace engine
