#pragma once
// The boss-kinds task's claim, which the save keeps under a key of its own (absent: never
// claimed) because the count it was once marked in is rebuilt at every launch. A new game clears
// it with the rest of the progress; the task screens read and mark it.
class Data;

constexpr const char* kKillTaskClaimKey = "ach_enemys_get";
// enemyKillTotal once the kill task is claimed.
constexpr int kBossKindsClaimed = 11;
bool isKillTaskClaimed(const Data& data);
// A new game: every claim kept outside Data's own keys is cleared.
void clearTaskClaims();
