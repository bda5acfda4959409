#pragma once
// The battle report: one CSV row per finished battle, header first, flushed row by row so a run
// that is cut short keeps what it played. The chart tool reads the columns in this order.
#include <fstream>
#include <string>

namespace autoplay {

enum class BattleKind { level, tower };

struct BattleRow {
  BattleKind kind = BattleKind::level;
  int number = 0;  // 1-based level or floor
  bool won = false;
  int tries = 0;   // this attempt's number for that battle
  int gameSeconds = 0;
  int bloodLeft = 0;  // percent of full
  int potionsUsed = 0;
  int revivesUsed = 0;
  long long damageDealt = 0;
  long long damageTaken = 0;
  int moneyEarned = 0;
  int expEarned = 0;
  int heroLevel = 0;
  std::string equipment;  // worn items, no commas
};

// The header line, without the newline.
const char* reportHeader();
// One row, without the newline.
std::string reportLine(const BattleRow& row);
const char* kindName(BattleKind kind);

class Report {
 public:
  // Starts the file afresh with the header; false (and a log line) when it cannot be written.
  bool open(const std::string& path);
  bool isOpen() const { return file_.is_open(); }
  void write(const BattleRow& row);

 private:
  std::ofstream file_;
  std::string path_;
};

}  // namespace autoplay
