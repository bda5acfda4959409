#pragma once
// The table of enemy and boss kinds: the sheet each loads, the frame prefixes and naming rule of
// its three animations, their frame counts, the body measures and the steadiness. One record per
// kind; kinds 15 to 19 have no look and no body.
#include <array>
#include <string>
#include <vector>

// How frame i of n is named: A "%s%d" with i = 0..n-1, B "%s%d.png" with i = 1..n.
enum class FrameNaming { A, B };

struct EnemyKind {
  const char* sheets[2];  // one or two sheets (the second may be null)
  const char* idlePrefix;
  const char* movePrefix;
  const char* attackPrefix;
  FrameNaming naming;
  int idleFrames, moveFrames, attackFrames;
  // Design units: V half height, W half width, X headroom, Y reach, Z reach lift.
  float V, W, X, Y, Z;
  int steadiness;  // 0..9: chance of a steady attack and of resisting a stagger
};

// Seconds per frame of the five actions.
constexpr float kIdleFrameTime = 0.2f;
constexpr float kMoveFrameTime = 0.1f;
constexpr float kAttackFrameTime = 0.15f;

constexpr int kEnemyKindCount = 32;
constexpr int kFirstBossKind = 20;

bool isEnemyKind(int type);
// The record of a kind; a kind outside the table is logged once and read as kind 0.
const EnemyKind& enemyKind(int type);
// The names of a prefix's n frames under a naming rule.
std::vector<std::string> enemyFrameNames(const char* prefix, FrameNaming naming, int n);
// Node scale and body factor a wave enemy is drawn with (1.5 for kinds 0, 1 and 3).
float waveBodyScale(int type);
// The same for a boss (2.0 for kinds 0, 5, 8 and 22, else 1.5).
float bossBodyScale(int type);
