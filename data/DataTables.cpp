// The level and goods tables read from JSON, and their lookups.
#include <json/reader.h>
#include <json/value.h>

#include <memory>
#include <optional>
#include <string>

#include "data/Data.h"
#include "engine/base/FileUtils.h"
#include "engine/base/JsonValues.h"
#include "engine/base/Log.h"

namespace {

// Turns two JSON arrays into level and goods records and answers lookups by position. Elements are
// grouped into records, and a key that is absent or unreadable leaves its field as it was. For
// goods, each record's position also goes into onlyId, which is how a type, class and id lead to
// an index into goodsInfos. Parsing appends to the lists, so callers clear a list first when they
// want a fresh table.
void readInt(const Json::Value& object, const char* name, int& field) {
  if (const Json::Value* v = engine::jsonMember(object, name)) {
    field = engine::jsonInt(*v).value_or(field);
  }
}

void readString(const Json::Value& object, const char* name, std::string& field) {
  if (const Json::Value* v = engine::jsonMember(object, name)) {
    field = engine::jsonString(*v).value_or(field);
  }
}

// The skill figures must be written as reals; a plain integer is not taken.
void readReal(const Json::Value& object, const char* name, float& field) {
  if (const Json::Value* v = engine::jsonMember(object, name)) {
    if (std::optional<double> real = engine::jsonReal(*v)) field = static_cast<float>(*real);
  }
}

// The id is not read here, since readRecords sets it. Several elements may fill the same record,
// and a key that comes twice keeps its later readable value.
void applyKeys(const Json::Value& e, MapInfo& m) {
  readString(e, "mapName", m.mapName);
  readInt(e, "monster1", m.monster1);
  readInt(e, "number1", m.number1);
  readInt(e, "monster2", m.monster2);
  readInt(e, "number2", m.number2);
  readInt(e, "monster3", m.monster3);
  readInt(e, "number3", m.number3);
}

void applyKeys(const Json::Value& e, GoodsInfo& g) {
  readString(e, "goodsName", g.goodsName);
  readInt(e, "goodsType", g.goodsType);
  readInt(e, "goodsClass", g.goodsClass);
  // This array and the next run in step: entry f gives both the key's stem and the field it fills,
  // so they must keep the same order and length.
  static constexpr const char* kFigureKeys[] = {"attack", "defense", "speed", "circle", "gold"};
  static constexpr int GoodsFigures::*kFigureFields[] = {
      &GoodsFigures::attack, &GoodsFigures::defense, &GoodsFigures::speed, &GoodsFigures::circle,
      &GoodsFigures::gold};
  for (size_t f = 0; f < 5; ++f) {
    for (int level = 1; level <= GoodsInfo::kLevels; ++level) {
      // With f = 0 and level = 2 the key is "attack2", and its value goes to figures[1].attack.
      const std::string name = kFigureKeys[f] + std::to_string(level);
      readInt(e, name.c_str(), g.figures[static_cast<size_t>(level - 1)].*kFigureFields[f]);
    }
  }
  readInt(e, "hold", g.hold);
  readInt(e, "limit", g.limit);
  for (size_t s = 0; s < g.skills.size(); ++s) {
    // Key numbers start at 1, so "skills1" fills skills[0].
    const std::string name = "skills" + std::to_string(s + 1);
    readReal(e, name.c_str(), g.skills[s]);
  }
}

// Elements with an integer id start a record; the others add their keys to the record before
// them. The last record is always appended, so an empty array gives one blank record.
// `appended` hears each record with the position it takes in the list.
template <class Record, class Appended>
void readRecords(const Json::Value& root, const char* idKey, int Record::*idField,
                 std::vector<Record>& list, Appended appended) {
  const Record blank;
  Record current = blank;
  bool started = false;
  auto append = [&] {
    // Called before the push, while the list's size is still the index this record will get.
    appended(current, static_cast<int>(list.size()));
    list.push_back(current);
  };
  // Example with an empty list: an element with id 1, one without an id, then one with id 2. The
  // second adds its keys to record 1, the third appends record 1 at position 0 and starts record
  // 2, and the append after the loop puts record 2 at position 1.
  for (Json::ArrayIndex i = 0; i < root.size(); ++i) {
    const Json::Value& element = root[i];
    if (!element.isObject()) {
      ENGINE_WARN("table element %u is not an object; skipped", i);
      continue;
    }
    const Json::Value* idValue = engine::jsonMember(element, idKey);
    // An id that cannot be read as an integer counts as no id, so its element joins the record
    // before it.
    if (std::optional<int> id = idValue ? engine::jsonInt(*idValue) : std::nullopt) {
      // At the first id there is no finished record to append. Keys from elements ahead of it are
      // kept and become part of that first record.
      if (started) {
        append();
        current = blank;
      }
      started = true;
      current.*idField = *id;
    }
    applyKeys(element, current);
  }
  append();
}

}  // namespace

// -1 means that no goods have this type, class and id. isGoodsIndex rejects it, so it can be
// passed on to the setters without effect.
void Data::clearOnlyId() {
  for (auto& byClass : onlyId) {
    for (auto& byId : byClass) {
      for (int& index : byId) index = -1;
    }
  }
}

bool Data::isGoodsIndex(int index) const {
  return index >= 0 && static_cast<size_t>(index) < goodsInfos.size();
}

// Each early return leaves the tables as they were and reports only to the log. A caller that must
// know whether the read worked compares sizes afterwards, as clearDate does.
void Data::ParseJsonFromFile(const char* path, int kind) {
  if (path == nullptr || (kind != 0 && kind != 1)) {
    ENGINE_WARN("ParseJsonFromFile: no table of kind %d", kind);
    return;
  }
  auto text = engine::FileUtils::getInstance().getStringFromFile(path);
  if (!text) {
    ENGINE_WARN("table %s is missing", path);
    return;
  }
  Json::CharReaderBuilder builder;  // comments allowed and kept
  Json::Value root;
  std::string errors;
  if (!engine::parseJson(builder, *text, root, errors)) {
    ENGINE_WARN("table %s does not parse: %s", path, errors.c_str());
    return;
  }
  if (!root.isArray()) {
    ENGINE_WARN("table %s is not an array", path);
    return;
  }
  if (kind == 0) {
    readRecords(root, "mapId", &MapInfo::mapId, mapInfos, [](const MapInfo&, int) {});
    return;
  }
  // The goods index is the record's position in goodsInfos. Counting elements instead would
  // point every item after an element without an id at its neighbour.
  readRecords(root, "goodsId", &GoodsInfo::goodsId, goodsInfos,
              [this](const GoodsInfo& g, int position) {
                // Goods outside the bounds of onlyId still enter goodsInfos and can be reached by
                // index, but getOnlyId cannot find them.
                if (g.goodsType < 0 || g.goodsType > 2 || g.goodsClass < 0 || g.goodsClass > 2 ||
                    g.goodsId < 0 || g.goodsId > 5) {
                  return;
                }
                // If two records share type, class and id, the later position wins.
                onlyId[g.goodsType][g.goodsClass][g.goodsId] = position;
              });
}

// The index is the position in the table, counted from 0, and not the mapId.
MapInfo Data::getMapInfo(int index) {
  if (index < 0 || static_cast<size_t>(index) >= mapInfos.size()) {
    ENGINE_WARN("getMapInfo: no level %d (of %zu)", index, mapInfos.size());
    return {};
  }
  return mapInfos[static_cast<size_t>(index)];
}

// Returns a copy, so changing the result does not change the table; level and hold are changed
// through the setters below.
GoodsInfo Data::getGoodsInfo(int index) {
  if (!isGoodsIndex(index)) {
    ENGINE_WARN("getGoodsInfo: no goods %d (of %zu)", index, goodsInfos.size());
    return {};
  }
  return goodsInfos[static_cast<size_t>(index)];
}

int Data::getOnlyId(int type, int cls, int id) {
  // These limits mirror the dimensions of onlyId, [3][3][6], and must change with them.
  if (type < 0 || type > 2 || cls < 0 || cls > 2 || id < 0 || id > 5) return -1;
  return onlyId[type][cls][id];
}

void Data::setGoodsInfolevel(int index, int level) {
  // Bad input is ignored without a log line: readDate passes -1 here for each empty equipment
  // slot.
  if (level < 0 || !isGoodsIndex(index)) return;
  goodsInfos[static_cast<size_t>(index)].level = level;
}

void Data::setGoodsInfohold(int index, int value) {
  if (!isGoodsIndex(index)) return;
  goodsInfos[static_cast<size_t>(index)].hold = value;
}
