/*
 * Formats finished battles as CSV and appends them to a file. A successful open empties the file
 * and writes the header; without it, write does nothing. Each write then adds the one line that
 * reportLine builds.
 */
#include "autoplay/Report.h"

#include "engine/base/Log.h"

namespace autoplay {

const char* reportHeader() {
  // These 14 names must stay in the order in which reportLine joins its values, since nothing else
  // ties a column to its field.
  return "kind,number,result,tries,game_seconds,blood_left,potions_used,revives_used,"
         "damage_dealt,damage_taken,money_earned,exp_earned,hero_level,equipment";
}

const char* kindName(BattleKind kind) { return kind == BattleKind::tower ? "tower" : "level"; }

std::string reportLine(const BattleRow& r) {
  std::string equipment = r.equipment;
  // A comma would shift every later column for the chart tool.
  for (char& c : equipment) {
    // Line breaks go too, as one would split the row in two.
    if (c == ',' || c == '\n' || c == '\r') c = ' ';
  }
  return std::string(kindName(r.kind)) + "," + std::to_string(r.number) + "," +
         (r.won ? "win" : "lose") + "," + std::to_string(r.tries) + "," +
         std::to_string(r.gameSeconds) + "," + std::to_string(r.bloodLeft) + "," +
         std::to_string(r.potionsUsed) + "," + std::to_string(r.revivesUsed) + "," +
         std::to_string(r.damageDealt) + "," + std::to_string(r.damageTaken) + "," +
         std::to_string(r.moneyEarned) + "," + std::to_string(r.expEarned) + "," +
         std::to_string(r.heroLevel) + "," + equipment;
}

bool Report::open(const std::string& path) {
  path_ = path;
  file_.open(path, std::ios::out | std::ios::trunc);
  if (!file_) {
    ENGINE_ERROR("autoplay: cannot write the report %s", path.c_str());
    return false;
  }
  file_ << reportHeader() << '\n';
  file_.flush();
  return true;
}

void Report::write(const BattleRow& row) {
  if (!file_.is_open()) return;
  file_ << reportLine(row) << '\n';
  file_.flush();
  // The stream's error state is not cleared here, so after one failure later rows are logged as
  // failed too.
  if (!file_) ENGINE_ERROR("autoplay: writing the report %s failed", path_.c_str());
}

}  // namespace autoplay
