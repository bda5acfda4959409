#pragma once
// ActionSaves: one player action and what it wrote: the save before it, the file each of its
// flushes left on disk and the save after it. With it a test checks that the action saved its
// whole outcome in one write, and that a kill right after any of its flushes (or during one,
// which leaves the file of the flush before) loads a state the player could have reached: the
// one before the action or the one after it, never a half.
//
//   const ActionSaves saves = ActionSaves::record(*data, [&] { tap(panel->useBtn); });
//   EXPECT_EQ(saves.count(), 1);
//   saves.expectEveryKillLoadsBeforeOrAfter(*data);
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/Data.h"
#include "tests/game/SavedState.h"
#include "tests/support/SaveFlushes.h"

struct ActionSaves {
  std::string before;                // the save file as the action found it
  std::vector<std::string> flushed;  // the file after each of its flushes
  std::string after;                 // the save file as the action left it
  bool whole = false;                // a save right after it would write nothing new

  int count() const { return static_cast<int>(flushed.size()); }

  // Saves the state as it stands, then runs the action and keeps what it flushed.
  static ActionSaves record(Data& data, const std::function<void()>& act) {
    data.setDate();
    ActionSaves saves;
    saves.before = SaveFlushes::onDisk();
    {
      SaveFlushes flushes;
      act();
      saves.flushed = flushes.files();
    }
    saves.after = SaveFlushes::onDisk();
    // Anything the action changed but did not save would show in one more save.
    data.setDate();
    saves.whole = SaveFlushes::onDisk() == saves.after;
    return saves;
  }

  // What a launch finds in `file`: Data loaded from it.
  static std::string stateIn(Data& data, const std::string& file) {
    SaveFlushes::putOnDisk(file);
    data.readDate();
    return savedState(data);
  }

  // Loads the files one by one into `data` (which then holds the save after the action).
  void expectEveryKillLoadsBeforeOrAfter(Data& data) const {
    const std::string was = stateIn(data, before);
    const std::string is = stateIn(data, after);
    for (size_t n = 0; n < flushed.size(); ++n) {
      const std::string loaded = stateIn(data, flushed[n]);
      EXPECT_TRUE(loaded == was || loaded == is)
          << "killed after save " << n + 1 << " of " << flushed.size() << ", the game loads\n"
          << loaded << "\n\nbefore the action it was\n" << was << "\n\nafter it\n" << is;
    }
    stateIn(data, after);
  }

  // Whether the save after the action loads a state other than the one before it.
  bool changedTheSave(Data& data) const {
    const std::string was = stateIn(data, before);
    const bool changed = stateIn(data, after) != was;
    return changed;
  }
};
