/*
 * Asks the X server directly for a window's size and for signs of a running window manager. Both
 * public functions first get the Xlib entry points from the copy already in the process, then the
 * window's X11 handles from SDL, and then query the window's geometry, which also yields the root
 * window. When a step fails, or in a build without X11, the size comes back empty and the window
 * manager is presumed to run.
 */
#include "host/WindowSystem.h"

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <SDL_syswm.h>
#include <dlfcn.h>
// SDL_VIDEO_DRIVER_X11 comes from SDL's own configuration, so the header that includes SDL.h has
// to stand above this test.
#define AB_ASK_X11 1
#endif

namespace host {

#ifdef AB_ASK_X11
namespace {

// Xlib as SDL loaded it: the game does not link it, and asks only while SDL drives an X11 window.
struct Xlib {
  using GetGeometry = Status (*)(Display*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*,
                                 unsigned*, unsigned*);
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetWindowProperty = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                    unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  GetGeometry getGeometry = nullptr;
  InternAtom internAtom = nullptr;
  GetWindowProperty getWindowProperty = nullptr;
  Free free = nullptr;
};

// The lookup runs once and its result is kept, even a failed one, so the first call must come
// after SDL has loaded Xlib. Only getGeometry decides between a table and null; users of the other
// pointers check them themselves.
const Xlib* xlib() {
  static const Xlib loaded = [] {
    Xlib x;
    // RTLD_NOLOAD yields a handle only if the library is already resident; it never loads it.
    void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (lib == nullptr) return x;
    x.getGeometry = reinterpret_cast<Xlib::GetGeometry>(dlsym(lib, "XGetGeometry"));
    x.internAtom = reinterpret_cast<Xlib::InternAtom>(dlsym(lib, "XInternAtom"));
    x.getWindowProperty =
        reinterpret_cast<Xlib::GetWindowProperty>(dlsym(lib, "XGetWindowProperty"));
    x.free = reinterpret_cast<Xlib::Free>(dlsym(lib, "XFree"));
    return x;
  }();
  return loaded.getGeometry != nullptr ? &loaded : nullptr;
}

struct X11Window {
  Display* display;
  ::Window window;
};

std::optional<X11Window> x11Window(SDL_Window* window) {
  if (window == nullptr) return std::nullopt;
  SDL_SysWMinfo info;
  // SDL reads this version to learn which struct layout the caller was built with, so it must be
  // set before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return X11Window{info.info.x11.display, info.info.x11.window};
}

// The root window of the window's screen, from its geometry.
bool geometry(const Xlib& x, const X11Window& w, ::Window& root, unsigned& width,
              unsigned& height) {
  // XGetGeometry writes through every pointer it is given, so the unwanted values need somewhere
  // to go.
  int px = 0, py = 0;
  unsigned border = 0, depth = 0;
  return x.getGeometry(w.display, w.window, &root, &px, &py, &width, &height, &border, &depth) !=
         0;
}

}  // namespace
#endif

std::optional<engine::Size> windowSystemSize([[maybe_unused]] SDL_Window* window) {
#ifdef AB_ASK_X11
  const Xlib* x = xlib();
  const std::optional<X11Window> w = x11Window(window);
  if (x == nullptr || !w) return std::nullopt;
  ::Window root = 0;
  unsigned width = 0, height = 0;
  if (!geometry(*x, *w, root, width, height) || width == 0 || height == 0) return std::nullopt;
  return engine::Size(static_cast<float>(width), static_cast<float>(height));
#else
  return std::nullopt;
#endif
}

bool windowManagerRuns([[maybe_unused]] SDL_Window* window) {
#ifdef AB_ASK_X11
  const Xlib* x = xlib();
  const std::optional<X11Window> w = x11Window(window);
  if (x == nullptr || !w || x->internAtom == nullptr || x->getWindowProperty == nullptr) {
    return true;
  }
  ::Window root = 0;
  unsigned width = 0, height = 0;
  if (!geometry(*x, *w, root, width, height)) return true;
  // A window manager that follows the desktop conventions names its own window on the root.
  const Atom check = x->internAtom(w->display, "_NET_SUPPORTING_WM_CHECK", True);
  // With only-if-exists set to True, XInternAtom returns 0 instead of creating the name.
  if (check == 0) return false;  // the name was never even made: none ever ran
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* value = nullptr;
  const int status = x->getWindowProperty(w->display, root, check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &items, &after, &value);
  // Xlib allocated the value, so XFree releases it; the answer below needs only the item count. A
  // missing property still returns Success, but with 0 items.
  if (value != nullptr && x->free != nullptr) x->free(value);
  return status == Success && items > 0;
#else
  return true;
#endif
}

}  // namespace host
