/*
 * Turns the balance report's CSV text into rows and the rows into the figures a chart needs.
 * readReport and readSweep share one line reader, which checks the header, splits and validates
 * each line, and hands good rows to a callback while bad ones become numbered messages. battlesOf
 * then gathers the rows of one level or floor, and spreadOf applies it to each run of a sweep
 * before taking least, median and most. Groups keep the order of first appearance throughout: a
 * map holds only positions in a vector, and the vector holds the results.
 */
#include "tools/chart/Report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace chart {
namespace {

// The fields of one CSV line; nullopt when a quote is left open.
std::optional<std::vector<std::string>> splitCsv(std::string_view line) {
  // Starting with one empty field means that an empty line gives one field and "a," gives two, the
  // last one empty.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one, and the extra step passes over its second
      // half. At the end of "say ""hi""" the first two quotes give one character and the third
      // closes the field.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"' && fields.back().empty()) {
      // A quote opens quoting only while the field is still empty; later in a field, as in 5"
      // blade, it is an ordinary character.
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  return fields;
}

// True only when the entire text is a number that fits T: "12x", " 12", "+12" and an overflowing
// figure all fail. After "12x" out already holds 12, so callers must not use it when this returns
// false.
template <class T>
bool whole(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// from_chars accepts "inf" and "nan" as doubles, so the finite check is what turns them away.
// Without it a nan would also pass the range tests, since every comparison with it is false.
bool real(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

// Empty on success, else what is wrong with the row.
std::string readRow(const std::vector<std::string>& f, ReportRow& r) {
  const auto& names = reportColumns();
  // This comes first because everything below indexes f by column, up to f[13].
  if (f.size() != names.size()) {
    return "expected " + std::to_string(names.size()) + " fields, found " +
           std::to_string(f.size());
  }
  // The index picks both the column's name and its text, so the numbers used below must follow the
  // order in reportColumns().
  auto bad = [&](size_t i) {
    return "the " + std::string(names[i]) + " '" + f[i] + "' does not read";
  };
  if (f[0] != "level" && f[0] != "tower")
    return "the kind must be level or tower, not '" + f[0] + "'";
  r.kind = f[0];
  if (!whole(f[1], r.number) || r.number < 1) return bad(1);
  if (f[2] != "win" && f[2] != "lose") return "the result must be win or lose, not '" + f[2] + "'";
  r.win = f[2] == "win";
  if (!whole(f[3], r.tries) || r.tries < 0) return bad(3);
  if (!real(f[4], r.gameSeconds) || r.gameSeconds < 0) return bad(4);
  // A separate message from "does not read", since the figure is a proper number. The limit itself
  // is allowed.
  if (r.gameSeconds > kMostGameSeconds) {
    return "the game_seconds '" + f[4] + "' is more than a report holds (" +
           std::to_string(kMostGameSeconds) + ")";
  }
  if (!real(f[5], r.bloodLeft) || r.bloodLeft < 0 || r.bloodLeft > 100) return bad(5);
  if (!whole(f[6], r.potionsUsed) || r.potionsUsed < 0) return bad(6);
  if (!whole(f[7], r.revivesUsed) || r.revivesUsed < 0) return bad(7);
  if (!whole(f[8], r.damageDealt) || r.damageDealt < 0) return bad(8);
  if (!whole(f[9], r.damageTaken) || r.damageTaken < 0) return bad(9);
  // Money and experience have no lower bound here, unlike the other counts, so negative figures
  // are accepted.
  if (!whole(f[10], r.moneyEarned)) return bad(10);
  if (!whole(f[11], r.expEarned)) return bad(11);
  if (!whole(f[12], r.heroLevel) || r.heroLevel < 0) return bad(12);
  r.equipment = f[13];
  return "";
}

}  // namespace

const std::vector<std::string_view>& reportColumns() {
  // Built once, on the first call. The views point at string literals, which live as long as the
  // program.
  static const std::vector<std::string_view> kColumns = {
      "kind",         "number",       "result",       "tries",        "game_seconds",
      "blood_left",   "potions_used", "revives_used", "damage_dealt", "damage_taken",
      "money_earned", "exp_earned",   "hero_level",   "equipment"};
  return kColumns;
}

namespace {

// The CSV's lines, header first: `leading` columns before the report's own ("seed" for a
// sweep). Each row that reads goes to `take` with its leading fields; the rest are problems.
void readRows(std::string_view csv, const std::vector<std::string>& leading,
              std::vector<std::string>& problems,
              const std::function<void(std::vector<std::string>&&, ReportRow&&)>& take) {
  // Counts blank lines too, so the numbers in the messages match those an editor shows.
  size_t lineNo = 0;
  bool header = true;
  std::vector<std::string> expected = leading;
  expected.insert(expected.end(), reportColumns().begin(), reportColumns().end());
  while (!csv.empty()) {
    const size_t nl = csv.find('\n');
    std::string_view line = csv.substr(0, nl);
    // Without a further newline the rest becomes empty and the loop ends after this line, so a
    // last line with no newline is still read.
    csv = nl == std::string_view::npos ? std::string_view() : csv.substr(nl + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    auto fields = splitCsv(line);
    if (!fields) {
      problems.push_back(where + "a quote is not closed; row skipped");
      header = false;
      continue;
    }
    if (header) {
      header = false;
      if (*fields == expected) continue;
      // A line that starts with the first column's name is taken for a header in the wrong order
      // and dropped. Anything else falls through and is read as data, so a report without a header
      // does not lose its first row.
      if (!fields->empty() && (*fields)[0] == expected[0]) {
        problems.push_back(where + "the header does not name the report's columns in order");
        continue;
      }
      problems.push_back(where + "no header row; reading the rows anyway");
    }
    if (fields->size() < leading.size()) {
      problems.push_back(where + "expected " + std::to_string(expected.size()) + " fields, found " +
                         std::to_string(fields->size()) + "; row skipped");
      continue;
    }
    // The leading fields are copied out and then erased, so that readRow finds the report's own
    // columns at index 0 in reports and sweeps alike.
    std::vector<std::string> lead(fields->begin(),
                                  fields->begin() + static_cast<std::ptrdiff_t>(leading.size()));
    fields->erase(fields->begin(), fields->begin() + static_cast<std::ptrdiff_t>(leading.size()));
    ReportRow row;
    std::string problem = readRow(*fields, row);
    // readRow counts only the report's columns, so the message is rebuilt for the whole line: a
    // sweep row of 6 fields reaches it as 5 of 14 and is reported as 6 of 15. The test relies on
    // readRow's wording; change both together.
    if (problem.rfind("expected ", 0) == 0) {
      problem = "expected " + std::to_string(expected.size()) + " fields, found " +
                std::to_string(fields->size() + leading.size());
    }
    if (problem.empty() && !lead.empty() && lead[0].empty()) problem = "the seed is empty";
    if (!problem.empty()) {
      problems.push_back(where + problem + "; row skipped");
      continue;
    }
    take(std::move(lead), std::move(row));
  }
}

// Takes a copy, so sorting leaves the caller's list alone. The list must not be empty. For 10, 14,
// 30 the result is 14; for 50, 70 it is 60.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

Report readReport(std::string_view csv) {
  Report report;
  readRows(csv, {}, report.problems, [&](std::vector<std::string>&&, ReportRow&& row) {
    report.rows.push_back(std::move(row));
  });
  return report;
}

Sweep readSweep(std::string_view csv) {
  Sweep sweep;
  std::map<std::string, size_t> index;
  readRows(csv, {"seed"}, sweep.problems, [&](std::vector<std::string>&& lead, ReportRow&& row) {
    // The size before the push is the position the new run will get, so the push must follow at
    // once. Rows of one seed end up in one run even when other seeds come between them.
    auto [it, fresh] = index.try_emplace(lead[0], sweep.runs.size());
    if (fresh) sweep.runs.push_back({lead[0], {}});
    sweep.runs[it->second].rows.push_back(std::move(row));
  });
  return sweep;
}

std::vector<Spread> spreadOf(const Sweep& sweep) {
  struct Gathered {
    Spread spread;
    std::vector<double> times, blood;
  };
  std::vector<Gathered> out;
  std::map<std::pair<bool, std::string>, size_t> index;
  for (const Sweep::Run& run : sweep.runs) {
    for (const Battle& b : battlesOf(run.rows)) {
      // battlesOf gives at most one battle per level or floor for a run, so adding one for each
      // battle counts runs, not tries.
      auto [it, fresh] = index.try_emplace({b.tower, b.label}, out.size());
      if (fresh) {
        Gathered g;
        g.spread.label = b.label;
        g.spread.tower = b.tower;
        out.push_back(std::move(g));
      }
      Gathered& g = out[it->second];
      ++g.spread.runs;
      g.spread.won += b.won ? 1 : 0;
      g.times.push_back(b.gameSeconds);
      g.blood.push_back(b.bloodLeft);
    }
  }
  std::vector<Spread> spreads;
  for (Gathered& g : out) {
    Spread s = g.spread;
    // Each group received a value right after it was created, so the lists are never empty and the
    // iterators can be dereferenced.
    s.timeMin = *std::min_element(g.times.begin(), g.times.end());
    s.timeMax = *std::max_element(g.times.begin(), g.times.end());
    s.timeMedian = median(g.times);
    s.bloodMin = *std::min_element(g.blood.begin(), g.blood.end());
    s.bloodMax = *std::max_element(g.blood.begin(), g.blood.end());
    s.bloodMedian = median(g.blood);
    spreads.push_back(s);
  }
  return spreads;
}

std::vector<Battle> battlesOf(const std::vector<ReportRow>& rows) {
  std::vector<Battle> out;
  // The kind is part of the key, which keeps level 3 and tower floor 3 apart.
  std::map<std::pair<bool, int>, size_t> index;
  for (const ReportRow& r : rows) {
    const bool tower = r.kind == "tower";
    auto [it, fresh] = index.try_emplace({tower, r.number}, out.size());
    if (fresh) {
      Battle b;
      b.tower = tower;
      b.label = tower ? "T" : "";
      b.label += std::to_string(r.number);
      out.push_back(b);
    }
    // Taken after the push above, which may move the vector's elements and would leave an earlier
    // reference dangling.
    Battle& b = out[it->second];
    b.won = b.won || r.win;
    // A report may give a row per try (tries counting up) or one per level with the count.
    ++b.rows;
    // Rows with tries 1, 2, 3 give 3, a single row saying 4 gives 4, and two rows that both say 1
    // give 2, because there were at least as many tries as rows.
    b.tries = std::max({b.tries, r.tries, b.rows});
    b.gameSeconds += r.gameSeconds;
    // Overwritten by each row, so the last one in the report stands.
    b.bloodLeft = r.bloodLeft;
  }
  return out;
}

std::vector<double> moneyCurve(const std::vector<ReportRow>& rows) {
  std::vector<double> out;
  double sum = 0;
  // The value of the += expression is the new total, so each row adds one point to the curve.
  for (const ReportRow& r : rows) out.push_back(sum += static_cast<double>(r.moneyEarned));
  return out;
}

}  // namespace chart
