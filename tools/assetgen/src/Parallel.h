#pragma once
// Runs independent jobs of the sound, fighter and effect generators on a few threads. Results go
// into slots by index, so the output never depends on which thread finished first.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace assetgen {

template <typename Job>
void forEachInParallel(size_t count, Job job, unsigned threads = 4) {
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < std::min<size_t>(threads, count); ++w) {
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < count;) job(i);
    });
  }
  for (std::thread& t : workers) t.join();
}

}  // namespace assetgen
