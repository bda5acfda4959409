#pragma once
// The invisible splash: it preloads every sound, then opens the main menu.
#include "engine/core/Layer.h"

class Logo : public engine::LayerColor {
 public:
  static Logo* create();
  bool init() override;
  void callback();
  const char* typeName() const override { return "Logo"; }
};
