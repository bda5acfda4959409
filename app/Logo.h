#pragma once
// The invisible splash: it preloads every sound, then opens the main menu.
#include "engine/core/Layer.h"

class Logo : public engine::LayerColor {
 public:
  static Logo* create();
  bool init() override;
  void callback();

  // Where the splash goes: 0 the main menu, else a loading target (a battle asked for at launch).
  int nextTarget = 0;
  const char* typeName() const override { return "Logo"; }
};
