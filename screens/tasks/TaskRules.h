#pragma once
// The six tasks after a won story battle as one table and plain rules: what each shows, when a
// claim is accepted and what it pays. Task 0 is daily (50 kills); the others are claimed once.
//
//   Table    TaskRecord, taskRecord, kTaskCount
//   Rules    taskProgress, claimTask
//   Save     data/TaskClaims.h: kKillTaskClaimKey, isKillTaskClaimed, clearTaskClaims

#include "data/TaskClaims.h"

class Data;

constexpr int kTaskCount = 6;

struct TaskRecord {
  const char* caption;  // the list's line
  const char* detail;   // the detail picture
  const char* message;  // the dialog after a paid claim
};
// The record of task i (0..5); a task outside the table reads as task 0.
const TaskRecord& taskRecord(int task);

// What the detail screen shows: progress / target, and whether the get button still acts.
struct TaskProgress {
  int progress = 0;
  int target = 0;
  bool claimable = true;
};
TaskProgress taskProgress(const Data& data, int task);

// A claim on the get button: when the task's condition holds, pays the reward, marks the claim
// and returns true; otherwise changes nothing and returns false. Does not save.
bool claimTask(Data& data, int task);
