// The game's two tables as Data reads them: built twice, as fuzz_levels ("Xml/data.json") and
// fuzz_goods ("Xml/itemsdata.json"), with AB_FUZZ_TABLE_KIND the kind ParseJsonFromFile takes.
#include <filesystem>
#include <string>

#include "data/Data.h"
#include "tests/fuzz/FuzzSupport.h"

#ifndef AB_FUZZ_TABLE_KIND
#error "build with AB_FUZZ_TABLE_KIND=0 (levels) or 1 (goods)"
#endif

namespace {

// Passes each input through the parser as if it were the table file on disk, then checks what the
// parse left behind. A run writes the bytes to the table's path, clears the shared Data, parses,
// compares onlyId with the goods records and reads the records back through the getters. Data
// outlives a run, so the clearing must come before the parse, or an earlier input's records would
// be judged with this one's.
constexpr int kKind = AB_FUZZ_TABLE_KIND;
constexpr const char* kPath = kKind == 0 ? "Xml/data.json" : "Xml/itemsdata.json";

void clearTables(Data& d) {
  d.mapInfos.clear();
  d.goodsInfos.clear();
  for (auto& byClass : d.onlyId) {
    for (auto& byId : byClass) {
      // -1 means no record; 0 would not do, as it names the first goods record.
      for (int& index : byId) index = -1;
    }
  }
}

// onlyId names, for each (type, class, id), the record that holds that triple, or nothing.
void checkOnlyId(Data& d) {
  for (int type = 0; type < 3; ++type) {
    for (int cls = 0; cls < 3; ++cls) {
      for (int id = 0; id < 6; ++id) {
        const int index = d.getOnlyId(type, cls, id);
        if (kKind == 0) {
          FUZZ_CHECK(index == -1, "the level table set onlyId[%d][%d][%d]", type, cls, id);
          continue;
        }
        if (index == -1) continue;
        // Checked before getGoodsInfo uses the index. With 4 goods, 3 passes, while 4 and -2 fail.
        FUZZ_CHECK(index >= 0 && static_cast<size_t>(index) < d.goodsInfos.size(),
                   "onlyId[%d][%d][%d]=%d of %zu goods", type, cls, id, index, d.goodsInfos.size());
        const GoodsInfo g = d.getGoodsInfo(index);
        FUZZ_CHECK(g.goodsType == type && g.goodsClass == cls && g.goodsId == id,
                   "onlyId[%d][%d][%d]=%d names goods %d/%d/%d", type, cls, id, index, g.goodsType,
                   g.goodsClass, g.goodsId);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUpEngine();
  std::filesystem::create_directories(fuzz::scratchPath("Xml"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeAsset(kPath, data, size);
  Data& d = *Data::sharedData();
  clearTables(d);
  d.ParseJsonFromFile(kPath, kKind);
  checkOnlyId(d);
  if (kKind == 0) {
    FUZZ_CHECK(d.goodsInfos.empty(), "the level table added goods");
    for (size_t i = 0; i < d.mapInfos.size(); ++i) d.getMapInfo(static_cast<int>(i));
  } else {
    FUZZ_CHECK(d.mapInfos.empty(), "the goods table added levels");
    for (size_t i = 0; i < d.goodsInfos.size(); ++i) {
      // The names are dropped: the calls are there to run the lookup on whatever type, class and
      // id the input gave.
      for (int kind = 0; kind < 3; ++kind) d.getGoodsStr(static_cast<int>(i), kind);
    }
  }
  fuzz::endRun();
  return 0;
}
