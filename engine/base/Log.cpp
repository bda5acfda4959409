/*
 * Formats printf-style messages and hands them out under one mutex, which guards the level, the
 * sink and the writes to stderr. logMessage only wraps its arguments for logMessageV, which
 * formats before it locks, then feeds the sink and applies the level filter last.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {
std::mutex g_logMutex;
LogLevel g_level = LogLevel::Info;
std::function<void(LogLevel, const std::string&)> g_sink;
const char* levelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "D";
    case LogLevel::Info: return "I";
    case LogLevel::Warn: return "W";
    case LogLevel::Error: return "E";
    default: return "?";
  }
}
}  // namespace

void setLogLevel(LogLevel level) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_level = level;
}
LogLevel logLevel() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  return g_level;
}
void setLogSink(std::function<void(LogLevel, const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_sink = std::move(sink);
}

void logMessageV(LogLevel level, const char* fmt, va_list args) {
  // vsnprintf uses up a va_list, so the measuring pass works on a copy and leaves args for the
  // second pass.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string text;
  if (n > 0) {
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, args);
    text.assign(buf.data(), static_cast<size_t>(n));
  }
  std::lock_guard<std::mutex> lock(g_logMutex);
  // Runs with the mutex held, so a sink must not log or change the level itself.
  if (g_sink) g_sink(level, text);
  if (level >= g_level && g_level != LogLevel::Off) {
    std::fprintf(stderr, "[%s] %s\n", levelName(level), text.c_str());
  }
}

void logMessage(LogLevel level, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  logMessageV(level, fmt, args);
  va_end(args);
}

}  // namespace engine
