#pragma once
// One full-screen help picture over the running scene; any tap closes it.
#include "widgets/ScreenLayer.h"

class Help : public ScreenLayer {
 public:
  static Help* create();
  bool init() override;
  const char* typeName() const override { return "Help"; }
};
