#pragma once
// The autoplay's balance report: one CSV row per battle, header first, comma separated:
//   kind,number,result,tries,game_seconds,blood_left,potions_used,revives_used,damage_dealt,
//   damage_taken,money_earned,exp_earned,hero_level,equipment
// kind is level or tower, result win or lose, blood_left a percent; equipment is a short text
// (in double quotes when it holds a comma, "" for a quote inside).
#include <string>
#include <string_view>
#include <vector>

namespace chart {

// The most game time a row gives: the autoplay writes a battle's seconds as a 32-bit count. A
// larger figure comes from no run, and summed or drawn it would leave the chart's numbers behind.
constexpr int kMostGameSeconds = 2147483647;

struct ReportRow {
  std::string kind;  // "level" or "tower"
  int number = 0;    // the level or floor, from 1
  bool win = false;
  int tries = 0;
  double gameSeconds = 0;
  double bloodLeft = 0;  // percent
  int potionsUsed = 0;
  int revivesUsed = 0;
  long long damageDealt = 0;
  long long damageTaken = 0;
  long long moneyEarned = 0;
  long long expEarned = 0;
  int heroLevel = 0;
  std::string equipment;
};

struct Report {
  std::vector<ReportRow> rows;
  // One line per row skipped, naming its line ("line 4: ..."), and a wrong header.
  std::vector<std::string> problems;
};

// The columns in their order, as the header row names them.
const std::vector<std::string_view>& reportColumns();

// Rows that do not read are skipped with a problem; a header that is not ours is a problem too
// (and its line is not taken for data).
Report readReport(std::string_view csv);

// One bar of the chart: a level or floor in the order first played, with all its battles.
struct Battle {
  std::string label;  // "12" for a level, "T3" for a tower floor
  bool tower = false;
  bool won = false;        // some try won it
  int rows = 0;            // its rows in the report
  int tries = 0;           // the most tries a row gives, at least its rows
  double gameSeconds = 0;  // over every try
  double bloodLeft = 0;    // in its last row
};

std::vector<Battle> battlesOf(const std::vector<ReportRow>& rows);

// A sweep: the reports of several runs (one per seed) merged into one CSV, each row led by the
// seed of its run: "seed," then the report's columns. A run's rows stay in their order.
struct Sweep {
  struct Run {
    std::string seed;
    std::vector<ReportRow> rows;
  };
  std::vector<Run> runs;  // in the order their first rows come
  std::vector<std::string> problems;  // as Report's
};

Sweep readSweep(std::string_view csv);

// One level or floor over the runs of a sweep: the least, median and most of its game time (all
// tries) and of the blood left at its end, over the runs that played it.
struct Spread {
  std::string label;  // as Battle's
  bool tower = false;
  int runs = 0;   // that played it
  int won = 0;    // of those, the runs that won it
  double timeMin = 0, timeMedian = 0, timeMax = 0;
  double bloodMin = 0, bloodMedian = 0, bloodMax = 0;
};

// In the order first played over the runs (a run's first battles first).
std::vector<Spread> spreadOf(const Sweep& sweep);
// Money earned summed row by row, in the report's order.
std::vector<double> moneyCurve(const std::vector<ReportRow>& rows);

}  // namespace chart
