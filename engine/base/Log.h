#pragma once
// printf-style log lines with a level. Tests keep it quiet unless asked.
#include <cstdarg>
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

void setLogLevel(LogLevel level);
LogLevel logLevel();
// Every line, whatever the level, also goes to the sink when one is set (tests read it).
void setLogSink(std::function<void(LogLevel, const std::string&)> sink);

void logMessage(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void logMessageV(LogLevel level, const char* fmt, va_list args);

}  // namespace engine

#define ENGINE_LOG(...) ::engine::logMessage(::engine::LogLevel::Debug, __VA_ARGS__)
#define ENGINE_INFO(...) ::engine::logMessage(::engine::LogLevel::Info, __VA_ARGS__)
#define ENGINE_WARN(...) ::engine::logMessage(::engine::LogLevel::Warn, __VA_ARGS__)
#define ENGINE_ERROR(...) ::engine::logMessage(::engine::LogLevel::Error, __VA_ARGS__)
