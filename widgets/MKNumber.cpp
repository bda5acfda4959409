/*
 * Draws an integer as a row of sprites cut from a digit sheet. setNumber takes the sheet, gap and
 * sign rule, while UpdateNumber changes the value alone; both then pick a sign mode and rebuild
 * all the glyphs. Glyphs are laid from the last digit leftwards, and the container is shifted
 * afterwards to suit the anchor. A fade is a scheduled callback that writes the glyphs' opacity
 * step by step.
 */
#include "widgets/MKNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/gfx/TextureCache.h"

namespace {
constexpr int kCells = 12;
constexpr int kMinusCell = 10;
constexpr int kPlusCell = 11;
constexpr float kFadeInterval = 0.1f;
const char* const kFadeKey = "MKNumber.fade";
}  // namespace

MKNumber* MKNumber::create() { return engine::createWith(&MKNumber::init); }

bool MKNumber::init() {
  if (!engine::Layer::init()) return false;
  container = engine::Sprite::create();
  addChild(container, 0);
  setAnchorPoint(engine::Point(0, 0));
  setPosition(0, 0);
  return true;
}

MKNumber::~MKNumber() {
  // The sheet leaves the cache with its last user; widgets still showing it keep their own
  // reference, and the next setNumber with it loads it again.
  if (texture) engine::TextureCache::getInstance().removeTexture(texture.get());
}

void MKNumber::setNumber(int v, const char* sheet, int g, bool sign) {
  texture = sheet != nullptr ? engine::TextureCache::getInstance().addImage(sheet) : nullptr;
  if (!texture) ENGINE_WARN("MKNumber: no digit sheet %s", sheet != nullptr ? sheet : "(null)");
  // A sheet 240 pixels wide gives cells of 20. Without a sheet the cells have no size, but the
  // glyphs are still made and counted.
  digitWidth = texture ? static_cast<float>(texture->getPixelsWide()) / kCells : 0;
  digitHeight = texture ? static_cast<float>(texture->getPixelsHigh()) : 0;
  value = v;
  gap = g;
  hasSign = sign;
  computeSignMode();
  layout();
}

void MKNumber::UpdateNumber(int v) {
  if (v == value) return;
  value = v;
  computeSignMode();
  layout();
}

// Mode 1 adds a plus, 2 a minus, 3 shows bare digits, and 0 is the value zero, which never has a
// sign. With hasSign off, -5 shows as "5".
void MKNumber::computeSignMode() {
  if (hasSign) {
    signMode = value > 0 ? 1 : (value < 0 ? 2 : 0);
  } else {
    signMode = value != 0 ? 3 : 0;
  }
}

void MKNumber::placeGlyph(int cell) {
  // The gap comes off both sides of a cell: width 20 with gap 3 advances by 14. layout,
  // positionContainer and glyphBox rely on the same step.
  const float advance = digitWidth - 2.0f * static_cast<float>(gap);
  engine::Sprite* glyph = texture ? engine::Sprite::createWithTexture(texture.get())
                                  : engine::Sprite::create();
  glyph->setTextureRect(
      engine::Rect(static_cast<float>(cell) * digitWidth, 0, digitWidth, digitHeight));
  container->addChild(glyph, 0, count);
  glyph->setPosition(-advance * static_cast<float>(count), 0);
  ++count;
}

void MKNumber::layout() {
  container->removeAllChildrenWithCleanup(true);
  count = 0;
  // In 64 bits: the magnitude of INT_MIN does not fit an int.
  long long n = std::llabs(static_cast<long long>(value));
  // Takes the lowest digit first: 305 with a plus puts 5 at 0, 0 at -14, 3 at -28 and the sign at
  // -42. Zero never enters the loop, so mode 0 draws its single digit below.
  while (n >= 1) {
    placeGlyph(static_cast<int>(n % 10));
    n /= 10;
  }
  if (signMode == 1) {
    placeGlyph(kPlusCell);
  } else if (signMode == 2) {
    placeGlyph(kMinusCell);
  } else if (signMode == 0) {
    placeGlyph(0);
  }
  positionContainer();
}

void MKNumber::setAnchor(int a) {
  anchor = a;
  positionContainer();
}

void MKNumber::positionContainer() {
  const float advance = digitWidth - 2.0f * static_cast<float>(gap);
  // The distance between the outer glyphs' centres, 42 for four glyphs 14 apart. Centred, the
  // container moves by 21 and the centres run from -21 to 21.
  const float span = static_cast<float>(count - 1) * advance;
  if (anchor == 1) {
    container->setPosition(0, 0);
  } else if (anchor == 2) {
    container->setPosition(span, 0);
  } else {
    container->setPosition(span * 0.5f, 0);
  }
}

engine::Rect MKNumber::glyphBox() const {
  if (count == 0) return engine::Rect(getPosition(), engine::Size(0, 0));
  // Glyph i is centred at the container's x minus i advances.
  const float advance = digitWidth - 2.0f * static_cast<float>(gap);
  const float right = container->getPositionX() + digitWidth / 2;
  const float left =
      container->getPositionX() - advance * static_cast<float>(count - 1) - digitWidth / 2;
  const float sx = getScaleX();
  const float sy = std::abs(getScaleY());
  // A negative x scale swaps the sides, hence the smaller of the two here and the absolute width
  // below.
  const engine::Point origin =
      getPosition() + engine::Point(std::min(left * sx, right * sx), -digitHeight / 2 * sy);
  return engine::Rect(origin, engine::Size(std::abs((right - left) * sx), digitHeight * sy));
}

void MKNumber::setOpacity(uint8_t o) {
  for (engine::Node* glyph : container->getChildren()) glyph->setOpacity(o);
}

void MKNumber::setFadeTo(float duration, unsigned char target, float delay) {
  // A duration of zero or less changes nothing; it does not jump to the target.
  if (duration <= 0) return;
  fadeTarget = target;
  fadeCurrent = container->getOpacity();
  const int steps = static_cast<int>(std::trunc(static_cast<double>(duration) / kFadeInterval));
  // Shorter than one step: go straight to the target once the delay is over.
  fadeStep = steps > 0 ? (fadeTarget - fadeCurrent) / steps : fadeTarget - fadeCurrent;
  schedule(
      kFadeKey, [this](float) { fadeStepCallback(); }, kFadeInterval,
      static_cast<unsigned int>(steps), delay);
}

void MKNumber::fadeStepCallback() {
  fadeCurrent += fadeStep;
  // Stops an overshoot in either direction. Whole-number steps rarely divide the range evenly, so
  // the last one may pass the target: from 3 by -28 it would reach -25 and is held at 0.
  if ((fadeStep > 0 && fadeCurrent > fadeTarget) || (fadeStep <= 0 && fadeCurrent < fadeTarget)) {
    fadeCurrent = fadeTarget;
  }
  setOpacity(static_cast<uint8_t>(fadeCurrent & 0xff));
}
