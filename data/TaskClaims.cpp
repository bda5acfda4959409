/*
 * Either mark counts as claimed, the kill total or the stored key; clearing resets only the key.
 */
#include "data/TaskClaims.h"

#include "data/Data.h"
#include "engine/base/KeyValueStore.h"

bool isKillTaskClaimed(const Data& data) {
  return data.enemyKillTotal >= kBossKindsClaimed ||
         engine::KeyValueStore::shared().getIntegerForKey(kKillTaskClaimKey, 0) != 0;
}

void clearTaskClaims() { engine::KeyValueStore::shared().setIntegerForKey(kKillTaskClaimKey, 0); }
