#pragma once
// An integer drawn with glyphs cut from a digit sheet: 12 equal cells in a row, the digits 0-9,
// then the negative and the positive sign. Glyphs are sprites in one container, which is shifted
// to align the number right, left or centred on the widget's origin.
#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture2D.h"

class MKNumber : public engine::Layer {
 public:
  static MKNumber* create();
  bool init() override;
  ~MKNumber() override;

  void setNumber(int value, const char* sheet, int gap, bool hasSign);
  void UpdateNumber(int value);
  // 1 right, 2 left, anything else centred.
  void setAnchor(int anchor);
  // Sets the opacity of every glyph; the container keeps its own.
  void setOpacity(uint8_t o) override;
  // Fades the glyphs to `target` in steps of 0.1 s, starting after `delay`.
  void setFadeTo(float duration, unsigned char target, float delay);

  // The box its glyphs cover, in its parent's space (it is never turned).
  engine::Rect glyphBox() const;

  int getValue() const { return value; }
  int getCount() const { return count; }
  engine::Sprite* getContainer() const { return container; }
  const char* typeName() const override { return "MKNumber"; }

 private:
  void computeSignMode();
  void layout();
  void placeGlyph(int cell);
  void positionContainer();
  void fadeStepCallback();

  engine::RefPtr<engine::Texture2D> texture;
  bool hasSign = false;
  int value = 0;
  int anchor = 0;
  int gap = 0;
  int count = 0;
  float digitWidth = 0;
  float digitHeight = 0;
  int signMode = 0;
  int fadeCurrent = 255;
  int fadeStep = 0;
  int fadeTarget = 255;
  engine::Sprite* container = nullptr;
};
