// The game killed while it saves, at random moments: whatever the moment, the next launch loads
// the last save that completed, or the one that was under way, and never a mix of two.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "tests/support/Headless.h"

namespace {

using engine::KeyValueStore;
using Clock = std::chrono::steady_clock;

constexpr unsigned kSeed = 20261223;
constexpr int kMaxRounds = 150;
constexpr auto kBudget = std::chrono::seconds(3);

// A body whose length and letter follow the generation, so a save torn between two shows.
std::string body(int gen) {
  return std::string(2000 + static_cast<size_t>(gen * 7919 % 60000),
                     static_cast<char>('a' + gen % 26));
}

void writeGeneration(KeyValueStore& store, int gen) {
  store.setIntegerForKey("gen", gen);
  store.setStringForKey("body", body(gen));
  store.setIntegerForKey("gen_again", gen);
}

// The generation a store holds (0 when empty), or -1 when its keys disagree.
int generationOf(const KeyValueStore& store) {
  if (!store.hasKey("gen")) return store.hasKey("body") || store.hasKey("gen_again") ? -1 : 0;
  const int gen = store.getIntegerForKey("gen", -1);
  const bool whole =
      store.getIntegerForKey("gen_again", -2) == gen && store.getStringForKey("body") == body(gen);
  return whole ? gen : -1;
}

// Saves generation after generation in a child process and reports each completed one on
// `out`. Never returns.
[[noreturn]] void saveForever(const std::string& path, int out) {
  KeyValueStore store(path);
  int gen = generationOf(store);
  if (gen < 0) _exit(3);
  for (;;) {
    writeGeneration(store, ++gen);
    if (!store.flush()) _exit(2);
    if (write(out, &gen, sizeof gen) != sizeof gen) _exit(4);
  }
}

// The last generation the child reported, reading to the end of the pipe.
int lastReported(int in, int fallback) {
  int last = fallback, gen = 0;
  while (read(in, &gen, sizeof gen) == sizeof gen) last = std::max(last, gen);
  return last;
}

class KeyValueStoreKillTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::setLogLevel(engine::LogLevel::Off); }
  std::string path() const { return dir.file("save.json"); }
  TempDir dir;
};

TEST_F(KeyValueStoreKillTest, AKillAtARandomMomentLeavesTheLastCompletedSaveOrALaterOne) {
  // Kills land up to two saves' time after the child's first completed save.
  const auto start = Clock::now();
  {
    KeyValueStore store(path());
    for (int gen = 1; gen <= 3; ++gen) {
      writeGeneration(store, gen);
      ASSERT_TRUE(store.flush());
    }
  }
  const auto flushTime = (Clock::now() - start) / 3;
  const long long flushUs =
      std::chrono::duration_cast<std::chrono::microseconds>(flushTime).count();
  const long long maxDelayUs = std::max<long long>(100, 2 * flushUs);

  std::mt19937 random(kSeed);
  std::uniform_int_distribution<long long> delayUs(0, maxDelayUs);
  int onDisk = 3;
  int rounds = 0;
  while (rounds < kMaxRounds && Clock::now() - start < kBudget) {
    ++rounds;
    // One round in eight kills at once: during the launch's load or its first save.
    const bool atOnce = random() % 8 == 0;
    const long long delay = delayUs(random);
    SCOPED_TRACE("round " + std::to_string(rounds) + ", kill after " + std::to_string(delay) +
                 " us" + (atOnce ? " from the start" : " from the first save"));
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      saveForever(path(), pipeEnds[1]);
    }
    close(pipeEnds[1]);
    int first = onDisk;
    if (!atOnce) {
      ASSERT_EQ(read(pipeEnds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first))
          << "the child saved nothing";
    }
    usleep(static_cast<useconds_t>(delay));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped by itself, status " << status;
    const int completed = lastReported(pipeEnds[0], first);
    close(pipeEnds[0]);

    const KeyValueStore loaded(path());
    const int gen = generationOf(loaded);
    ASSERT_GE(gen, completed) << "a completed save was lost";
    ASSERT_LE(gen, completed + 1) << "a save that never began was loaded";
    if (std::filesystem::exists(loaded.backupPath())) {
      EXPECT_GE(generationOf(KeyValueStore(loaded.backupPath())), 0) << "the backup is torn";
    }
    onDisk = gen;
  }
  RecordProperty("rounds", rounds);
  EXPECT_GT(rounds, 0);
}

}  // namespace
