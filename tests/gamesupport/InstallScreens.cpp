// The game's tests build screens and battles without launching the app: the screens' switch and
// the battle's services are installed here, as the app does at launch, before any test runs.
#include "app/GameCenter.h"

namespace {

[[maybe_unused]] const bool installed = [] {
  GameCenter::install();
  return true;
}();

}  // namespace
