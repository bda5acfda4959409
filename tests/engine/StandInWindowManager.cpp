/*
 * With AB_TEST_X11 the constructor opens an X connection of its own, apart from SDL's, and keeps
 * it in x_ for grant() and the destructor. Without it, or when no display opens, x_ stays null and
 * every method does nothing.
 */
#include "tests/engine/StandInWindowManager.h"

#ifdef AB_TEST_X11
#include <SDL_syswm.h>
#include <initializer_list>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

struct StandInWindowManager::X {
  Display* display = nullptr;
  ::Window root = 0;
  ::Window check = 0;
  Atom checkAtom = 0;
};

StandInWindowManager::StandInWindowManager() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  x_ = new X;
  x_->display = display;
  x_->root = DefaultRootWindow(display);
  x_->check = XCreateSimpleWindow(display, x_->root, 0, 0, 1, 1, 0, 0, 0);
  x_->checkAtom = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  // The convention: the root names a window of the manager's, and that window names itself.
  for (::Window on : {x_->root, x_->check}) {
    // Format 32 makes Xlib read the data as C longs, which is how a Window is stored, so the id
    // passes unconverted.
    XChangeProperty(display, on, x_->checkAtom, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&x_->check), 1);
  }
  // Waits for the server, so other clients see both properties once construction ends.
  XSync(display, False);
}

StandInWindowManager::~StandInWindowManager() {
  if (x_ == nullptr) return;
  // Gone with the test: the next one finds a bare display again.
  XDeleteProperty(x_->display, x_->root, x_->checkAtom);
  XDestroyWindow(x_->display, x_->check);
  XSync(x_->display, False);
  XCloseDisplay(x_->display);
  delete x_;
}

bool StandInWindowManager::works() const { return x_ != nullptr; }

void StandInWindowManager::grant(SDL_Window* window, int width, int height) {
  if (x_ == nullptr || window == nullptr) return;
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo fails unless the version is filled in first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // Window ids hold across the server's connections, so this one can resize SDL's window.
  XMoveResizeWindow(x_->display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XSync(x_->display, False);
}

#else

struct StandInWindowManager::X {};
StandInWindowManager::StandInWindowManager() = default;
StandInWindowManager::~StandInWindowManager() = default;
bool StandInWindowManager::works() const { return false; }
void StandInWindowManager::grant(SDL_Window*, int, int) {}

#endif
