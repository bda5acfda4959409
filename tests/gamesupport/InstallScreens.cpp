// The game's tests build screens without launching the app: the screens' switch is installed
// here, as the app does at launch, before any test runs.
#include "app/GameCenter.h"

namespace {

[[maybe_unused]] const bool installed = [] {
  GameCenter::install();
  return true;
}();

}  // namespace
