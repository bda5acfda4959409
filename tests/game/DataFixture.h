#pragma once
// DataTest: a headless director (null renderer), an empty save folder, a fresh Data and an asset
// root of its own, into which a test writes the small tables it needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/Data.h"
#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "tests/support/Headless.h"

class DataTest : public HeadlessTest {
 protected:
  DataTest() { withPixels = false; }

  void SetUp() override {
    HeadlessTest::SetUp();
    Data::resetForTests();
    engine::FileUtils::getInstance().setAssetRoot(assets.path());
  }

  void TearDown() override {
    Data::resetForTests();
    HeadlessTest::TearDown();
  }

  void writeAsset(const std::string& name, const std::string& text) {
    std::filesystem::path file = std::filesystem::path(assets.path()) / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

  // The 51 goods in the order the game's goods index expects, index 18 * type + 3 * id + class:
  // weapons and armour with ids 0..5, skills with ids 0..4. Names are "g<index>".
  static std::string goodsTable() {
    std::string json = "[\n";
    for (int type = 0; type < 3; ++type) {
      for (int id = 0; id < (type == 2 ? 5 : 6); ++id) {
        for (int cls = 0; cls < 3; ++cls) {
          const int index = 18 * type + 3 * id + cls;
          if (index > 0) json += ",\n";
          json += "{\"goodsId\": " + std::to_string(id) + ", \"goodsName\": \"g" +
                  std::to_string(index) + "\", \"goodsType\": " + std::to_string(type) +
                  ", \"goodsClass\": " + std::to_string(cls) +
                  ", \"attack1\": " + std::to_string(10 + index) + ", \"limit\": 1}";
        }
      }
    }
    return json + "\n]\n";
  }

  // Both tables in place (goods as above, three levels) and read, on an empty save.
  Data* loadedData() {
    writeAsset("Xml/itemsdata.json", goodsTable());
    writeAsset("Xml/data.json",
               R"([{"mapId": 0, "mapName": "a", "monster1": 0, "number1": 4},
                   {"mapId": 1, "mapName": "b", "monster1": 1, "number1": 5},
                   {"mapId": 2, "mapName": "c", "monster3": 20, "number3": 1}])");
    Data* data = Data::sharedData();
    data->readDate();
    return data;
  }

  // Forget everything in memory, as a restart does: the next sharedData() reads the disk.
  static Data* restarted() {
    engine::KeyValueStore::resetShared();
    Data::resetForTests();
    Data* data = Data::sharedData();
    data->readDate();
    return data;
  }

  TempDir assets;
};
