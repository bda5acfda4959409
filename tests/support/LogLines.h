#pragma once
// The engine's log lines from construction to the end of the scope, for tests that check what a
// player or a developer would be told.
#include <string>
#include <vector>

#include "engine/base/Log.h"

struct LogLines {
  LogLines() {
    engine::setLogSink(
        [this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
  }
  ~LogLines() { engine::setLogSink(nullptr); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  // How many lines hold `word`.
  int with(const std::string& word) const {
    int n = 0;
    for (const std::string& l : lines) n += l.find(word) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};
