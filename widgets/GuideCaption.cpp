/*
 * Turns a GuidePress into a caption of labels and device pictures. The bindings give the names,
 * the names become labels and icons, and these are gathered into Line values that are measured
 * first and then placed about the node's origin. GuideCaption::refresh does all the building and
 * ends by putting the opacity on the new children. A scheduled look works out the same two name
 * strings and rebuilds when either differs from what is shown. addControlsLegend sets one caption
 * on each row of the teaching picture and one more at its foot.
 */
#include "widgets/GuideCaption.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "engine/core/Director.h"
#include "engine/gfx/Sprite.h"
#include "engine/media/LabelBMFont.h"
#include "widgets/GuideWords.h"

namespace {

using engine::Key;
using engine::PadButton;

constexpr const char* kKeyboardPicture = "teach/teach_key.png";
constexpr const char* kPadPicture = "teach/teach_pad.png";
constexpr engine::Color3B kWordsColour{255, 246, 220};
constexpr engine::Color3B kKeysColour{255, 212, 96};
constexpr const char* kOr = " / ";
// A line names at most this many keys for one control, or sets of keys for several.
constexpr size_t kMostNames = 2;
// Gaps in the caption's pixels: picture to its names, keys to the pad, words to the keys, lines.
constexpr float kIconGap = 8;
constexpr float kDeviceGap = 30;
constexpr float kWordsGap = 36;
constexpr float kLineGap = 6;
constexpr float kPlateMarginX = 28;
constexpr float kPlateMarginY = 16;
constexpr float kRefreshSeconds = 0.25f;

// The controls of the teaching picture's rows, in guide::kLegend's order.
const std::vector<Control> kMove = {Control::up, Control::left, Control::down, Control::right};
// Indexed by the row number of guide::kLegend. The assert below compares only the counts, so two
// rows swapped in one table must be swapped in the other too. kMove has to stay defined above this
// table, because it is copied in while the file's globals are set up in order.
const std::vector<Control> kLegendControls[] = {
    kMove,
    {Control::attack},
    {Control::skill0, Control::skill1, Control::skill2},
    {Control::potion},
    {Control::weapon},
    {Control::buff},
    {Control::pause},
};
static_assert(std::size(kLegendControls) == static_cast<size_t>(guide::kLegendRows), "a row of the picture has no controls");

// Empty parts are skipped along with their separator, so "B", "" and "J" joined by " / " give "B /
// J".
std::string join(const std::vector<std::string>& parts, const char* between) {
  std::string out;
  for (const std::string& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += between;
    out += p;
  }
  return out;
}

// For each control, what binds it, by `bound`, named by `name`; then one name a control (the
// first binding of each, then the second, ...) or the names of one control's bindings.
template <class Id, class Bound, class Name, class Whole>
std::string names(const GuidePress& press, Bound bound, Name name, Whole wholeSet) {
  // One list of bindings per control, in the order of press.controls. With no controls at all
  // `most` stays 0 and the result is empty.
  std::vector<std::vector<Id>> each;
  size_t most = 0;
  for (Control c : press.controls) {
    each.push_back(bound(c, press.place));
    most = std::max(most, each.back().size());
  }
  std::vector<std::string> sets;
  // A lone control names up to kMostNames + 1 = 3 of its bindings. `most` is then the length of
  // that one list, so each[0][k] stays inside it.
  if (each.size() == 1) {
    for (size_t k = 0; k < std::min(most, kMostNames + 1); ++k) sets.emplace_back(name(each[0][k]));
    return join(sets, kOr);
  }
  // Set k takes the k-th binding of each control and passes over a control with fewer. Skills
  // bound to K and 1, L alone, U and 3 read "K L U / 1 3".
  for (size_t k = 0; k < std::min(most, kMostNames); ++k) {
    std::vector<Id> set;
    for (const std::vector<Id>& ids : each) {
      if (k < ids.size()) set.push_back(ids[k]);
    }
    if (std::string whole = wholeSet(set); !whole.empty()) {
      sets.push_back(whole);
      continue;
    }
    std::vector<std::string> one;
    for (Id id : set) one.emplace_back(name(id));
    sets.push_back(join(one, " "));
  }
  return join(sets, kOr);
}

// Keys have no name for a whole set, so the empty answer makes names() spell out each key.
std::string keyNamesOf(const GuidePress& press) {
  return names<Key>(press, keysFor, keyCapName, [](const std::vector<Key>&) { return std::string(); });
}

std::string padNamesOf(const GuidePress& press) {
  // The d-pad's four ways read as one.
  static const std::vector<PadButton> kDpad = {PadButton::DpadUp, PadButton::DpadLeft,
                                               PadButton::DpadDown, PadButton::DpadRight};
  // The comparison includes the order, which is that of kMove. A set with a way missing or bound
  // to another button is named button by button.
  return names<PadButton>(press, padButtonsFor, padButtonCapName, [](const std::vector<PadButton>& set) {
    return set == kDpad ? std::string("D-pad") : std::string();
  });
}

engine::LabelBMFont* label(engine::Node* parent, const std::string& text, engine::Color3B colour,
                           const char* name) {
  engine::LabelBMFont* l = engine::LabelBMFont::create(text, guide::kFont);
  l->setColor(colour);
  l->setName(name);
  // Anchored at the middle of the left edge, as icons are, because Line::place hands out left
  // edges and line centres.
  l->setAnchorPoint({0, 0.5f});
  parent->addChild(l, 1);
  return l;
}

engine::Sprite* icon(engine::Node* parent, const char* file, const char* name) {
  engine::Sprite* s = engine::Sprite::create(file);
  s->setName(name);
  s->setAnchorPoint({0, 0.5f});
  parent->addChild(s, 1);
  return s;
}

float widthOf(const engine::Node* n) { return n->getContentSize().width; }

// Nodes laid left to right on one line, each after its gap; the line's width.
struct Line {
  std::vector<std::pair<engine::Node*, float>> parts;  // node, gap before it
  // The first part drops its gap, so a line starts flush whichever part happens to come first.
  void add(engine::Node* n, float gap) { parts.emplace_back(n, parts.empty() ? 0 : gap); }
  float width() const {
    float w = 0;
    for (const auto& [n, gap] : parts) w += gap + widthOf(n);
    return w;
  }
  // Has to advance exactly as width() adds up, or centring drifts. Widths 40 and 60 with a gap of
  // 8 make 108; from left -54 the parts start at -54 and -6 and end at 54.
  void place(float left, float y) const {
    float x = left;
    for (const auto& [n, gap] : parts) {
      x += gap;
      n->setPosition({x, y});
      x += widthOf(n);
    }
  }
};

}  // namespace

// The words are kept as a pointer and read again at each rebuild, so they must outlive the
// caption.
GuidePress tapPress(const char* touchWords) {
  GuidePress p;
  p.touchWords = touchWords;
  p.controls = {Control::ok};
  p.place = ControlPlace::screen;
  return p;
}

GuidePress buffGuidePress() {
  GuidePress p;
  p.touchWords = guide::kBuffButton;
  p.controls = {Control::buff};
  p.place = ControlPlace::battle;
  p.orOk = true;  // the guide's circle takes OK too
  return p;
}

GuidePress legendPress(int row) {
  GuidePress p;
  // A row outside the picture gives a press with no controls and no stick, which has no names and
  // so draws no lines.
  if (row < 0 || row >= guide::kLegendRows) return p;
  p.controls = kLegendControls[row];
  p.place = ControlPlace::battle;
  p.stick = row == 0;
  return p;
}

std::string keyNames(const GuidePress& press) {
  std::string out = keyNamesOf(press);
  // Keys and pad fall back separately: with the control bound on the keyboard alone, the keys line
  // names it while the pad line names OK.
  if (out.empty() && press.orOk) out = keyNamesOf(tapPress(nullptr));
  return out;
}

std::string padNames(const GuidePress& press) {
  std::string out = padNamesOf(press);
  if (out.empty() && press.orOk) out = padNamesOf(tapPress(nullptr));
  // Added after the fallback, since the stick would make the text non-empty and hide that nothing
  // is bound.
  if (press.stick) out = out.empty() ? std::string(guide::kStick) : guide::kStick + std::string(kOr) + out;
  return out;
}

GuideCaption* GuideCaption::create(GuidePress press, Layout layout, const char* plate) {
  return engine::createWith(&GuideCaption::initCaption, std::move(press), layout, plate);
}

bool GuideCaption::initCaption(GuidePress press, Layout layout, const char* plate) {
  if (!Node::init()) return false;
  // The fields are set before refresh(), which reads all three.
  press_ = std::move(press);
  layout_ = layout;
  plate_ = plate;
  refresh();
  // Compares names, not devices, so a rebinding counts as much as a plug pulled out. A device
  // without a name for this press reads as empty, the same as no device, and causes no rebuild.
  schedule("devices", [this](float) {
    const engine::Director* d = engine::Director::getInstance();
    const std::string keys = d->hasKeyboard() ? keyNames(press_) : std::string();
    const std::string pad = d->hasPad() ? padNames(press_) : std::string();
    if (keys != shownKeys_ || pad != shownPad_) refresh();
  }, kRefreshSeconds);
  return true;
}

void GuideCaption::setOpacity(uint8_t opacity) {
  Node::setOpacity(opacity);
  for (engine::Node* child : getChildren()) child->setOpacity(opacity);
}

void GuideCaption::refresh() {
  // This drops the labels that touch_, keys_ and pad_ point to, so the pointers are cleared at
  // once. Callers must ask for the labels again after a rebuild.
  removeAllChildren();
  touch_ = keys_ = pad_ = nullptr;
  const engine::Director* d = engine::Director::getInstance();
  // Must be worked out just as the scheduled look does it; any difference would rebuild the
  // caption every quarter second.
  shownKeys_ = d->hasKeyboard() ? keyNames(press_) : std::string();
  shownPad_ = d->hasPad() ? padNames(press_) : std::string();

  engine::Sprite* plate = plate_ != nullptr ? engine::Sprite::create(plate_) : nullptr;
  if (plate != nullptr) addChild(plate, 0);
  if (press_.touchWords != nullptr && layout_ != Layout::legend) {
    touch_ = label(this, press_.touchWords, kWordsColour, "touch");
  }
  Line keysLine, padLine;
  if (!shownKeys_.empty()) {
    keysLine.add(icon(this, kKeyboardPicture, "keyboard"), 0);
    keys_ = label(this, shownKeys_, kKeysColour, "keys");
    keysLine.add(keys_, kIconGap);
  }
  if (!shownPad_.empty()) {
    padLine.add(icon(this, kPadPicture, "pad"), 0);
    pad_ = label(this, shownPad_, kKeysColour, "padButtons");
    padLine.add(pad_, kIconGap);
  }

  // The lines, top to bottom, as this layout puts the parts on them.
  std::vector<Line> lines;
  // The first part moved takes the gap given here and the others keep their own. With both devices
  // the gaps run 0, 8, 30, 8; with a pad alone, Line::add drops the 30.
  auto append = [](Line& to, const Line& from, float gap) {
    for (size_t i = 0; i < from.parts.size(); ++i) to.add(from.parts[i].first, i == 0 ? gap : from.parts[i].second);
  };
  if (layout_ == Layout::legend) {
    if (!keysLine.parts.empty()) lines.push_back(keysLine);
    if (!padLine.parts.empty()) lines.push_back(padLine);
  } else {
    Line first;
    if (touch_ != nullptr) first.add(touch_, 0);
    Line devices;
    append(devices, keysLine, 0);
    append(devices, padLine, kDeviceGap);
    if (layout_ == Layout::row) {
      append(first, devices, kWordsGap);
    } else if (!devices.parts.empty()) {
      // Stacked: the words go in as their own line and the devices take over `first`, which is
      // pushed below. Without devices the words stay in `first` and form the only line.
      if (!first.parts.empty()) lines.push_back(first);
      first = devices;
    }
    if (!first.parts.empty()) lines.push_back(first);
  }

  // Line heights from the font; a missing font still gives the lines their places.
  const float lineHeight = static_cast<float>(guide::kFontPixels) + kLineGap;
  // Each line takes 24 + 6 = 30. Two centred lines make 60 and lie at y 15 and -15; in a legend
  // they lie at 0 and -30.
  const float height = lineHeight * static_cast<float>(lines.size());
  float widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.width());
  // Legend lines start at the position and go down; the others are centred on it.
  float y = layout_ == Layout::legend ? 0 : height / 2 - lineHeight / 2;
  for (const Line& l : lines) {
    // Each centred line is shifted by half its own width, so lines of different lengths share one
    // middle.
    l.place(layout_ == Layout::legend ? 0 : -l.width() / 2, y);
    y -= lineHeight;
  }
  if (plate != nullptr) {
    const engine::Size size = plate->getContentSize();
    // The size test also guards the divisions below. With nothing to stand behind, the plate is
    // hidden.
    const bool shown = !lines.empty() && size.width > 0 && size.height > 0;
    plate->setVisible(shown);
    if (shown) {
      plate->setScale((widest + 2 * kPlateMarginX) / size.width, (height + 2 * kPlateMarginY) / size.height);
      // A legend grows right and down from its origin, so the plate's centre moves with it: two
      // lines put it at y 15 - 30 = -15, midway between them.
      plate->setPosition({layout_ == Layout::legend ? widest / 2 : 0,
                          layout_ == Layout::legend ? lineHeight / 2 - height / 2 : 0});
    }
  }
  // The children are new and have not had the caption's opacity yet; without this a rebuild during
  // a fade would show them at their own.
  setOpacity(getOpacity());
}

void addControlsLegend(engine::Node* picture, const char* goOnWords) {
  if (picture == nullptr) return;
  // Rows are placed in the picture's pixels, y down from its top, as the generator drew them.
  const engine::Size size = picture->getContentSize();
  // Scales from the generator's 960 by 676 to the node's content size. At 480 by 338 the point
  // (135, 178) becomes (67.5, 249), y being turned to count up from the bottom.
  const float sx = size.width / static_cast<float>(guide::kPictureWidth);
  const float sy = size.height / static_cast<float>(guide::kPictureHeight);
  auto at = [&](float x, float y) { return engine::Point(x * sx, size.height - y * sy); };
  for (int row = 0; row < guide::kLegendRows; ++row) {
    const guide::LegendRow& r = guide::kLegend[row];
    GuideCaption* c = GuideCaption::create(legendPress(row), GuideCaption::Layout::legend);
    c->setName("legend" + std::to_string(row));
    c->setPosition(at(r.textX, r.y));
    picture->addChild(c, 1);
  }
  GuideCaption* goOn = GuideCaption::create(tapPress(goOnWords), GuideCaption::Layout::stacked);
  goOn->setName("goOn");
  goOn->setPosition(at(static_cast<float>(guide::kPictureWidth) / 2, guide::kGoOnY));
  picture->addChild(goOn, 1);
}
