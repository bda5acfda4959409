// The inventory rules: goods carried in myGoods and worn in the six equipment slots.
#include <algorithm>

#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/media/MessageBox.h"

// Moves goods in and out of the inventory while keeping hold and level in goodsInfos in step with
// it. An id here is a goods index, the position in goodsInfos. myGoodsCount is kept beside the
// list and may disagree with it, so it is clamped here: a count of 5 over 3 entries gives 3, and
// -2 gives 0. Changes are saved once memory is up to date, except that putGoods leaves saving to
// its caller.
size_t Data::heldEntries() const {
  return std::min(static_cast<size_t>(std::max(myGoodsCount, 0)), myGoods.size());
}

void Data::addGoods(int id) {
  if (putGoods(id)) {
    setDate();
    toLog();
  } else if (isGoodsIndex(id)) {
    // Reached when the goods are already carried: nothing was added, but the current progress is
    // still saved.
    setDate();
  }
}

bool Data::putGoods(int id) {
  for (size_t i = 0; i < heldEntries(); ++i) {
    if (myGoods[i].id == id) {
      engine::MessageBox("某物品数量错误叠加!", "提示");
      return false;
    }
  }
  // An entry for goods the table lacks would break every later lookup by its index.
  if (!isGoodsIndex(id)) {
    ENGINE_WARN("addGoods: no goods %d (of %zu); nothing added", id, goodsInfos.size());
    return false;
  }
  setGoodsInfohold(id, 1);
  const GoodsInfo& goods = goodsInfos[static_cast<size_t>(id)];
  myGoods.push_back({id, 1, goods.level});
  ++myGoodsCount;
  ENGINE_LOG("_myGoods=%zu,持有:%s ~物品总数%d,onlyid=%d", myGoods.size(), goods.goodsName.c_str(),
             myGoodsCount, id);
  return true;
}

void Data::subGoods(int id, bool fromSlots) {
  // Worn goods are tried first; if no slot holds the id, the search goes on in the carried list.
  if (fromSlots) {
    for (int k = 0; k < 6; ++k) {
      if (equiment_used[k] == id) {
        equiment_used[k] = -1;
        equiment_level[k] = 0;
        setGoodsInfohold(id, 0);
        setGoodsInfolevel(id, 0);
        setDate();
        return;
      }
    }
  }
  if (myGoods.empty()) return;
  for (size_t i = 0; i < myGoods.size(); ++i) {
    MyGoodsInfo& entry = myGoods[i];
    if (entry.id != id) continue;
    // Compared before the decrement: a damaged save's count may be the lowest int.
    if (entry.number <= 1) {
      setGoodsInfohold(id, 0);
      // Without fromSlots the level stays in goodsInfos, and putGoods copies it into the new
      // entry: goods taken out at level 2 come back at level 2.
      if (fromSlots) setGoodsInfolevel(id, 0);
      myGoods.erase(myGoods.begin() + static_cast<std::ptrdiff_t>(i));
      --myGoodsCount;
    } else {
      --entry.number;
    }
    setDate();
    return;
  }
  toLog();
}

void Data::updateGoods(int id, int level) {
  bool found = false;
  for (size_t i = 0; i < heldEntries() && !found; ++i) {
    if (myGoods[i].id == id) {
      // The entry's type field holds its level, as readDate also reads it.
      myGoods[i].type = level;
      found = true;
    }
  }
  for (int k = 0; k < 6 && !found; ++k) {
    if (equiment_used[k] == id) {
      equiment_level[k] = level;
      found = true;
    }
  }
  if (!found) {
    toLog();
    return;
  }
  setGoodsInfolevel(id, level);
  setDate();
}

bool Data::isPageMax() {
  int count = 0;
  for (const MyGoodsInfo& entry : myGoods) {
    // Goods of type 2 take no room: with ten entries, three of them type 2, the count is 7 and a
    // page of 8 is not full.
    if (getGoodsInfo(entry.id).goodsType != 2) ++count;
  }
  return count >= myPageSize;
}

void Data::toLog() {
  for (size_t i = 0; i < myGoods.size(); ++i) {
    const MyGoodsInfo& entry = myGoods[i];
    ENGINE_LOG("cout=%zu,name=%s,num=%d,onlyid=%d", i, getGoodsInfo(entry.id).goodsName.c_str(),
               entry.number, entry.id);
  }
}
