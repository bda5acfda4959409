/*
 * Puts flags in front of the delegate's lifecycle calls, so that repeated or out-of-order host
 * events return early. After a failed launch launched_ stays true, so later events still reach the
 * delegate.
 */
#include "engine/core/Application.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"

namespace engine {

ApplicationDelegate::~ApplicationDelegate() = default;

bool Application::launch(const Size& frameSize) {
  if (launched_) {
    ENGINE_INFO("application already launched; keeping the running game");
    return launchResult_;
  }
  // Set before the delegate runs, so a nested launch returns at once, with false because no result
  // is stored yet.
  launched_ = true;
  Director::getInstance()->setFrameSize(frameSize);
  launchResult_ = delegate_.applicationDidFinishLaunching();
  if (!launchResult_) ENGINE_ERROR("the application failed to launch");
  return launchResult_;
}

void Application::enterBackground() {
  if (!launched_ || background_) return;
  background_ = true;
  delegate_.applicationDidEnterBackground();
}

void Application::enterForeground() {
  if (!launched_ || !background_) return;
  background_ = false;
  delegate_.applicationWillEnterForeground();
}

void Application::terminate() {
  if (!launched_ || terminated_) return;
  terminated_ = true;
  delegate_.applicationWillTerminate();
}

}  // namespace engine
