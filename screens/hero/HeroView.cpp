/*
 * Shows the hero's figures, worn items and one page of the bag, and takes the taps on them. init
 * builds the sprites once; updatePage then rewrites their frames, tags, scales and visibility from
 * Data, and runs again after a change made here, in the item panel or in the cell offer. Tags join
 * the two halves: the redraw stores a goods index or a negative mark on a cell or slot, and the
 * buttons read it to choose between offering a cell, opening a panel and doing nothing.
 */
#include "screens/hero/HeroView.h"

#include "data/Data.h"
#include "data/ScreenSwitch.h"
#include "engine/core/Director.h"
#include "screens/ProgressionRules.h"
#include "screens/ProgressionViews.h"
#include "screens/hero/Equipemnt.h"
#include "screens/hero/Equipemnt_Dialog.h"
#include "widgets/FramePanel.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

namespace {
constexpr const char* kDigits = "Util/number_lv.png";
constexpr const char* kLocked = "rw_lock.png";
// Both marks are negative so that they cannot be mistaken for a goods index, which shares the same
// tag.
constexpr int kEmpty = -1;     // a usable cell or a slot with nothing in it
constexpr int kLockedTag = -2;  // a cell not bought yet
constexpr int kLeftAligned = 2;
constexpr const char* kPageFrames[3][2] = {
    {"rw_n00.png", "rw_n01.png"}, {"rw_n10.png", "rw_n11.png"}, {"rw_n20.png", "rw_n21.png"}};
// The keys' order: the slots in their two columns, read row by row, then the rest.
constexpr int kSlotRanks[6] = {0, 2, 4, 3, 1, 5};
constexpr int kCellsRank = 6;
constexpr int kClassTabsRank = 7;
constexpr int kPageTabsRank = 8;
constexpr int kCloseRank = 9;
// Design units from the centre, by slot number. Slots 3 and 4 are not in height order: 4 is at the
// top right and 3 below it, which is why kSlotRanks gives slot 4 rank 1 and slot 3 rank 3.
constexpr float kSlotPlaces[6][2] = {{-318, 190}, {-318, 108}, {-318, 24},
                                     {-83, 108},  {-83, 190},  {-83, 24}};

// The plate bg/kuang09.png the hero's figure stands on.
constexpr float kFigurePlace[2] = {-202, 152};
// updatePage fills one layer per picture of the figure, so the array in the header must grow
// together with this constant.
static_assert(sizeof(HeroView::figureLayers) / sizeof(HeroView::figureLayers[0]) ==
              progression::kFigureLayers);

// Armour is drawn at 0.8 and everything else at 0.5, before the screen's own scale is applied.
// Cells and slots both use it, so an item keeps its size when it is put on.
float itemScale(int goodsIndex) {
  const GoodsInfo g = Data::sharedData()->getGoodsInfo(goodsIndex);
  return g.goodsType == progression::kArmour ? 0.8f : 0.5f;
}
}  // namespace

HeroView* HeroView::create() { return engine::createWith(&HeroView::init); }

bool HeroView::init() {
  if (!initScreen(kDim)) return false;
  Data* data = Data::sharedData();
  // k turns design units into positions; s is the factor pictures are drawn at. Mixing them up
  // misplaces or missizes things wherever scaleBase is not 1.
  const float k = data->scale;
  const float s = k / data->scaleBase;
  // Lifts the whole screen by 20 design units, so the children added to it below stand that much
  // higher than their own coordinates say.
  setPosition(engine::Point(0, 20 * k));
  fromSlot = false;
  page = 0;

  const engine::Point c = VisibleRect::center();
  addFramePanel(this, c + engine::Point(-10, 5) * k, s, 1);
  engine::Node* holder = engine::Node::create();
  addChild(holder, 1);
  addFramePanel(holder, c + engine::Point(183, -3) * k, s, 1, "bg/kuang08.png");
  struct Picture {
    const char* file;
    float x, y;
  };
  static constexpr Picture kPictures[] = {
      {"bg/kuang09.png", kFigurePlace[0], kFigurePlace[1]},
      {"bg/xuetiao00.png", -238, 250},
      {"bg/xuetiao01.png", -158, 253},  {"Util/txt_gongji.png", -160, 50},
      {"Util/txt_fangyu.png", -160, 5}, {"bg/zi00.png", -190, -45},
      {"bg/kuang06.png", -286, -142},   {"bg/kuang06.png", -95, -142},
      {"bg/zi01.png", 52, 259}};
  for (const Picture& p : kPictures) place::picture(holder, p.file, place::at(p.x, p.y), 1);

  // The layers start empty and hidden at one common place; updatePage gives them their pictures,
  // and later layers are added over earlier ones.
  for (engine::Sprite*& layer : figureLayers) {
    layer = place::add(this, engine::Sprite::create(),
                       place::at(kFigurePlace[0], kFigurePlace[1]), 1);
    layer->setVisible(false);
  }
  closeBtn = place::picture(this, progression::kClose, place::at(352, 260), 1);
  // Four cells to a row, 87 units apart across and 105 down. Cell 5, for example, is in column 1
  // of row 1: x = 87 + 52 = 139 and y = 150 - 105 = 45.
  for (int i = 0; i < progression::kPageCells; ++i) {
    const float x = static_cast<float>((i % 4) * 87 + 52);
    const float y = static_cast<float>(150 - (i / 4) * 105);
    place::picture(this, "bg/kuang07.png", place::at(x, y), 1);
    cells[i] = engine::Sprite::create();
    cells[i]->setPosition(c + engine::Point(x, y) * k);
    addChild(cells[i], 1);
    cells[i]->setScale(0.5f * s);
    // Cells and slots start out empty and hidden; updatePage below gives them their real state
    // before init returns.
    cells[i]->setTag(kEmpty);
    cells[i]->setVisible(false);
  }
  for (int slot = 0; slot < 6; ++slot) {
    const float x = kSlotPlaces[slot][0];
    const float y = kSlotPlaces[slot][1];
    place::picture(this, "bg/kuang05.png", place::at(x, y), 1)->setScale(0.5f * s);
    equipSlots[slot] = engine::Sprite::create();
    equipSlots[slot]->setPosition(c + engine::Point(x, y) * k);
    equipSlots[slot]->setScale(0.5f * s);
    equipSlots[slot]->setTag(kEmpty);
    equipSlots[slot]->setVisible(false);
    addChild(equipSlots[slot], 1);
  }
  levelNumber = progression::addNumber(this, data->m_HeroLevel, kDigits, -223, 251, 0.8f);
  potionNumber = progression::addNumber(this, data->m_xue, kDigits, -146, 250, 0.8f);
  // The captions' words fill the left third of their pictures: drawn at -198 they would hide
  // under the slot boxes and the figures. The words stand right of the slots, the figures
  // start right of the words.
  damageNumber = progression::addNumber(this, 0, kDigits, -190, 50, 1);
  defenseNumber = progression::addNumber(this, 0, kDigits, -190, 5, 1);
  damageNumber->setAnchor(kLeftAligned);
  defenseNumber->setAnchor(kLeftAligned);
  for (int j = 0; j < 2; ++j) {
    skillIcons[j] = engine::Sprite::create();
    skillIcons[j]->setPosition(c + engine::Point(j == 0 ? -288 : -98, -145) * k);
    skillIcons[j]->setScale(1.4f * s);
    skillIcons[j]->setVisible(false);
    addChild(skillIcons[j], 1);
  }
  static constexpr const char* kClassFrames[3] = {"rw_bishou.png", "rw_dao.png", "rw_jian.png"};
  for (int t = 0; t < 3; ++t) {
    // The comparison serves as the index: 1 picks the second frame, for the page shown, and 0 the
    // first. Page 0 is open at the start.
    pageTabs[t] = place::frame(this, kPageFrames[t][t == 0], place::at(58 + 130.f * t, -253), 1);
    classTabs[t] = place::frame(this, kClassFrames[t], place::at(-308 + 110.f * t, -253), 1);
  }
  updatePage();
  initButtons();
  return true;
}

int HeroView::getDamage() { return progression::heroDamage(*Data::sharedData()); }

int HeroView::getDefense() { return progression::heroDefense(*Data::sharedData()); }

// Redraws everything that can change from the current data. It can be called at any time after
// init has built the sprites, and it sets both states of whatever it shows or hides, so nothing is
// left over from the previous page or item.
void HeroView::updatePage() {
  Data* data = Data::sharedData();
  const float s = data->scale / data->scaleBase;
  data->toLog();
  for (int t = 0; t < 3; ++t) {
    // The tab of the class in use is drawn larger, 1.4 against 1.1.
    classTabs[t]->setScale((t == data->weapon_id ? 1.4f : 1.1f) * s);
    pageTabs[t]->setDisplayFrameName(kPageFrames[t][t == page]);
  }
  levelNumber->UpdateNumber(data->m_HeroLevel);
  potionNumber->UpdateNumber(data->m_xue);
  damageNumber->UpdateNumber(getDamage());
  defenseNumber->UpdateNumber(getDefense());

  for (int j = 0; j < 2; ++j) {
    // Hidden first, so an icon stays away when its place has no skill picture.
    skillIcons[j]->setVisible(false);
    const int w = data->weapon_id;
    // The class number is checked before it indexes skill_used; outside 0 to 2 the name is empty
    // and no icon shows.
    const std::string picture =
        w >= 0 && w < 3 ? progression::skillPicture(w, data->skill_used[w][j]) : std::string();
    if (!picture.empty()) {
      skillIcons[j]->setTextureFile(picture);
      skillIcons[j]->setVisible(true);
    }
  }

  const std::vector<std::string> figure = progression::heroFigure(*data);
  for (size_t i = 0; i < std::size(figureLayers); ++i) {
    // A figure with fewer pictures than layers hides the rest, which would otherwise keep the
    // pictures of the last one.
    figureLayers[i]->setVisible(i < figure.size());
    if (i < figure.size()) figureLayers[i]->setTextureFile(figure[i]);
  }

  // Cell i of this page stands for place first + i of the whole bag. Places from myPageSize on are
  // not bought yet and show the lock.
  const int first = progression::kPageCells * page;
  for (int i = 0; i < progression::kPageCells; ++i) {
    engine::Sprite* cell = cells[i];
    // An item drawn here before may have left its own scale on the cell, so it is reset for the
    // lock picture.
    cell->setScale(0.5f * s);
    if (first + i < data->myPageSize) {
      cell->setTag(kEmpty);
      cell->setVisible(false);
    } else {
      cell->setDisplayFrameName(kLocked);
      cell->setTag(kLockedTag);
      cell->setVisible(true);
    }
  }
  // Skills never take a cell; the rest fill the cells in the bag's order.
  int q = 0;
  // q counts the entries that are not skills, so it gives an item's place without gaps. With
  // skills at bag positions 0 and 2, the entry at position 3 has q = 1 and takes the second cell
  // of page 0.
  for (const MyGoodsInfo& entry : data->myGoods) {
    const GoodsInfo g = data->getGoodsInfo(entry.id);
    if (g.goodsType == progression::kSkill) continue;
    const int cell = q - first;
    ++q;
    // The item belongs to an earlier page. q has already moved on, so the count stays right for
    // the ones after it.
    if (cell < 0) continue;
    // Locked cells come after all usable ones, so once the page is full or a lock is met no later
    // item can fit. The test relies on the tags set by the loop above, which must run first.
    if (cell >= progression::kPageCells || cells[cell]->getTag() == kLockedTag) break;
    cells[cell]->setDisplayFrameName(data->getGoodsStr(entry.id, 0));
    // The tag is what a tap passes to openPanel as the item to show.
    cells[cell]->setTag(entry.id);
    cells[cell]->setScale(itemScale(entry.id) * s);
    cells[cell]->setVisible(true);
  }

  for (int slot = 0; slot < 6; ++slot) {
    const int id = data->equiment_used[slot];
    engine::Sprite* holder = equipSlots[slot];
    // -1 in equiment_used means nothing is worn there; it must not reach the frame lookup below.
    if (id == -1) {
      holder->setTag(kEmpty);
      holder->setVisible(false);
      continue;
    }
    holder->setDisplayFrameName(data->getGoodsStr(id, 0));
    holder->setTag(id);
    holder->setScale(itemScale(id) * s);
    holder->setVisible(true);
  }
}

// Hit in the order cells, slots, class tabs, page tabs, close; only close shows pressed. Keys
// go over the worn slots row by row, then the bag's cells, the class and page tabs; back is
// the close button.
void HeroView::initButtons() {
  // The class tabs' actions keep this pointer and use it at the tap, long after this method has
  // returned.
  Data* data = Data::sharedData();
  buttons.press = ButtonTable::Press::every;
  const ButtonLook unchanged;
  for (engine::Sprite* cell : cells) {
    // A cell is registered twice, once for the lock and once for an item. The two conditions
    // exclude each other and read the tag when asked, so the buttons follow updatePage without
    // being registered again; an empty cell meets neither.
    buttons.add({.node = cell,
                 .grow = {10, 20},
                 .look = unchanged,
                 .action = [this] { offerCell(); },
                 .click = Click::none,
                 .focusRank = kCellsRank,
                 .when = [cell] { return cell->getTag() == kLockedTag; }});
    buttons.add({.node = cell,
                 .grow = {20, 20},
                 .look = unchanged,
                 .action = [this, cell] { openPanel(cell->getTag(), false); },
                 .click = Click::none,
                 .focusRank = kCellsRank,
                 .when = [cell] {
                   return cell->getTag() != kEmpty && cell->getTag() != kLockedTag;
                 }});
  }
  for (int slot = 0; slot < 6; ++slot) {
    engine::Sprite* holder = equipSlots[slot];
    // Opened as a slot, which makes the panel offer to take the item off instead of wearing it.
    buttons.add({.node = holder,
                 .grow = {20, 10},
                 .look = unchanged,
                 .action = [this, holder] { openPanel(holder->getTag(), true); },
                 .click = Click::none,
                 .focusRank = kSlotRanks[slot],
                 .when = [holder] { return holder->getTag() != kEmpty; }});
  }
  for (int t = 0; t < 3; ++t) {
    buttons.add({.node = classTabs[t],
                 .look = unchanged,
                 .action =
                     [this, data, t] {
                       // Set before the redraw, which takes the marked tab and the skill icons
                       // from it.
                       data->weapon_id = t;
                       // The class in use is saved progress: keep it even if a battle is
                       // later abandoned.
                       data->setDate();
                       updatePage();
                     },
                 .click = Click::none,
                 .focusRank = kClassTabsRank});
  }
  for (int t = 0; t < 3; ++t) {
    buttons.add({.node = pageTabs[t],
                 .look = unchanged,
                 .action =
                     [this, t] {
                       // The page lives in this screen alone and is not saved, unlike the class; a
                       // new screen starts on page 0 again.
                       page = t;
                       updatePage();
                     },
                 .focusRank = kPageTabsRank});
  }
  buttons.add({.node = closeBtn,
               .grow = {50, 30},
               .look = ButtonLook::pictures(progression::kClose, progression::kClosePressed),
               .action = [this] { close(); },
               .back = true,
               .click = Click::before,
               .focusRank = kCloseRank});
}

void HeroView::offerCell() {
  Data* data = Data::sharedData();
  // Any locked cell sells the next one in order.
  if (!progression::canBuyCell(*data) ||
      data->m_CurMoney < progression::cellPrice(data->myPageSize)) {
    return;
  }
  Equipemnt_Dialog* dialog = Equipemnt_Dialog::create();
  engine::Node* scene = engine::Director::getInstance()->getRunningScene();
  if (dialog == nullptr || scene == nullptr) return;
  dialog->initDialog(1);
  // Gives the dialog the screen to refresh; its counted reference keeps this object alive for as
  // long as the dialog holds it.
  dialog->hero = this;
  // Added to the scene rather than to this screen, so the 20-unit lift does not move the dialog.
  scene->addChild(dialog, kOverlayZ);
}

void HeroView::openPanel(int goodsIndex, bool slot) {
  // Set before initEqui, which picks the use button's frames from it; the panel reads it again
  // when that button or the delete confirmation is used.
  fromSlot = slot;
  Equipemnt* panel = Equipemnt::create();
  if (panel == nullptr) return;
  // The tag tells the panel which item it is for, so it must be set before initEqui reads it.
  panel->setTag(goodsIndex);
  panel->initEqui(this);
  addChild(panel, kOverlayZ);
  playClick();
}
