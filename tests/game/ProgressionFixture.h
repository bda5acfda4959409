#pragma once
// ProgressionTest: a fresh game (new save, the starting weapons worn and the first skill of each
// class carried) with the content sheets the hub would have loaded, and a plain screen under the
// overlays, as the hub stands under them in the game.
#include "data/Data.h"
#include "engine/core/Director.h"
#include "tests/game/ShellFixture.h"
#include "widgets/MKNumber.h"
#include "widgets/MyDialog.h"

class ProgressionTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    data = Data::sharedData();
    data->readDate();
    data->clearDate();
    for (int k = 0; k < 3; ++k) data->addGoods(data->getOnlyId(2, k, 0));
    data->isOneGame = true;
    data->setDate();
    data->initCache(13);
    data->initCache(16);
    runLayer(CountingLayer::create());
    step();
  }

  // The overlay added over the running scene at 999, as the hub's buttons do.
  template <class T>
  T* open() {
    T* view = T::create();
    EXPECT_NE(view, nullptr);
    engine::Director::getInstance()->getRunningScene()->addChild(view, 999);
    step();
    return view;
  }

  // Closes the message dialog that is up (any tap closes kind 1); fails when none is.
  void dismissDialog() {
    MyDialog* dialog = find<MyDialog>();
    ASSERT_NE(dialog, nullptr) << "a message was expected";
    tapAt(engine::Point(20, 20));
    step();
  }

  // Throws away the state in memory and loads what the save holds.
  void reload() { data->readDate(); }

  int goods(int type, int cls, int id) { return data->getOnlyId(type, cls, id); }
  GoodsInfo info(int index) { return data->getGoodsInfo(index); }

  Data* data = nullptr;
};
