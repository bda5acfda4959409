#pragma once
// A new game's save: the store emptied on disk and a fresh Data that has read it, as a first
// launch finds it.
#include "data/Data.h"
#include "engine/base/KeyValueStore.h"

inline Data* freshSave() {
  engine::KeyValueStore::shared().clear();
  engine::KeyValueStore::shared().flush();
  Data::resetForTests();
  Data* data = Data::sharedData();
  data->readDate();
  return data;
}
