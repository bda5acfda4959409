/*
 * Turns the text of a report into a PNG, through a command line entry that reads the file, passes
 * on the parser's complaints and picks one of two drawings. Each drawing first derives its
 * per-battle or per-level values, then tests the output path and the driver, and only then starts
 * PLplot. PLplot keeps its state globally, so the order counts: device, file name, page size,
 * colours and panel grid come before plinit, the panels follow, and plend finishes the file. The
 * panel helpers select their own subpage and assume that this setup has been done.
 */
#include "tools/chart/Chart.h"

#include <plplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace chart {
namespace {

// Used both to look the driver up and to select it, so the two cannot disagree.
constexpr const char* kDevice = "pngcairo";

// Colour map 0 slots.
enum Colour : PLINT {
  // Slot 0 is PLplot's background, which startPng sets through plscolbg rather than plscol0.
  kBackground = 0,
  kInk = 1,
  kWin = 2,
  kLost = 3,
  kTower = 4,
  kMoney = 5,
  kGrid = 6
};

bool haveDevice() {
  const char* menus[128];
  const char* names[128];
  const char** m = menus;
  const char** n = names;
  // Goes in as the room in both arrays and comes back as the number of devices PLplot found.
  int count = 128;
  plgDevs(&m, &n, &count);
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(names[i], kDevice) == 0) return true;
  }
  return false;
}

// Tick labels under the bars: the level or floor that bar stands for.
void battleLabel(PLINT axis, PLFLT value, char* label, PLINT length, PLPointer data) {
  // PLplot hands back the pointer given to plslabelfunc, so it must point to a vector of exactly
  // this type.
  const auto& battles = *static_cast<const std::vector<Battle>*>(data);
  label[0] = '\0';
  // Bars stand at whole x from 1, so x = 3 names battles[2]. Ticks between bars or beyond either
  // end keep the empty label; the tolerance absorbs rounding in the tick positions.
  const double k = std::round(value);
  if (axis != PL_X_AXIS || std::abs(value - k) > 1e-6 || k < 1 ||
      k > static_cast<double>(battles.size())) {
    if (axis != PL_X_AXIS) std::snprintf(label, static_cast<size_t>(length), "%g", value);
    return;
  }
  std::snprintf(label, static_cast<size_t>(length), "%s",
                battles[static_cast<size_t>(k) - 1].label.c_str());
}

double niceTop(double highest) {
  // Written as a negation so that NaN also lands here. A top of 1 keeps the plot window from
  // having no height when all values are zero; otherwise 200 becomes 220, leaving air above the
  // tallest bar.
  if (!(highest > 0)) return 1;
  return highest * 1.1;
}

// One panel of bars, one per battle, coloured by how it went.
void barPanel(int page, const std::vector<Battle>& battles, const char* title, const char* yLabel,
              double (*value)(const Battle&), bool integral = false) {
  double top = 0;
  for (const Battle& b : battles) top = std::max(top, value(b));
  top = niceTop(top);
  const double n = static_cast<double>(battles.size());
  pladv(page);
  plvpor(0.13, 0.97, 0.14, 0.88);
  // Bars reach 0.4 to each side, so this leaves 0.3 free at both ends: with three bars they span
  // 0.6 to 3.4 in a window from 0.3 to 3.7.
  plwind(0.3, n + 0.7, 0, top);
  for (size_t i = 0; i < battles.size(); ++i) {
    const Battle& b = battles[i];
    // A loss outranks the tower colour, so a lost tower floor is red.
    plcol0(!b.won ? kLost : b.tower ? kTower : kWin);
    const double x = static_cast<double>(i) + 1;
    PLFLT xs[4] = {x - 0.4, x - 0.4, x + 0.4, x + 0.4};
    PLFLT ys[4] = {0, value(b), value(b), 0};
    plfill(4, xs, ys);
  }
  plcol0(kInk);
  plslabelfunc(battleLabel, const_cast<std::vector<Battle>*>(&battles));
  // Labels at most about 18 bars, as more would run together: 40 battles give a step of 3, so bars
  // 3, 6, 9 and so on are named.
  const double step = std::max(1.0, std::ceil(n / 18));
  // Whole ticks where the values are few and whole (tries).
  const double yStep = integral && top <= 12 ? 1 : 0;
  // The "o" sends the x labels through battleLabel, while y keeps PLplot's own numbers. A y step
  // of 0 lets PLplot choose. Since top includes the ten percent margin, whole steps apply up to a
  // highest value of 10 (top 11), but not at 11 (top 12.1).
  plbox("bcnsto", step, 1, "bcnstvf", yStep, yStep > 0 ? 1 : 0);
  // The callback is global and holds a pointer to the caller's vector, so it is removed before
  // other axes are drawn.
  plslabelfunc(nullptr, nullptr);
  pllab("level (T: tower floor)", "", title);
  plmtex("l", 4.5, 0.5, 0.5, yLabel);
}

void moneyPanel(int page, const std::vector<double>& money) {
  const double n = static_cast<double>(money.size());
  const double top = niceTop(money.empty() ? 0 : *std::max_element(money.begin(), money.end()));
  const double bottom = std::min(0.0, *std::min_element(money.begin(), money.end()));
  pladv(page);
  plvpor(0.13, 0.97, 0.14, 0.88);
  plwind(0, std::max(1.0, n), bottom, top);
  // The grid goes down first so that the curve lies over it.
  plcol0(kGrid);
  plbox("g", 0, 0, "g", 0, 0);
  std::vector<PLFLT> xs, ys;
  // The curve starts at zero before the first battle: totals of 50 and 80 give the points (0,0),
  // (1,50) and (2,80).
  xs.push_back(0);
  ys.push_back(0);
  for (size_t i = 0; i < money.size(); ++i) {
    xs.push_back(static_cast<double>(i) + 1);
    ys.push_back(money[i]);
  }
  plcol0(kMoney);
  plwidth(2.5);
  plline(static_cast<PLINT>(xs.size()), xs.data(), ys.data());
  plwidth(1);
  plcol0(kInk);
  plbox("bcnst", 0, 0, "bcnstvf", 0, 0);
  pllab("battles fought, in order", "", "Money earned in all");
  plmtex("l", 5.5, 0.5, 0.5, "money");
}

// Labels under a spread panel's columns.
void spreadLabel(PLINT axis, PLFLT value, char* label, PLINT length, PLPointer data) {
  const auto& spreads = *static_cast<const std::vector<Spread>*>(data);
  label[0] = '\0';
  const double k = std::round(value);
  if (axis != PL_X_AXIS) {
    std::snprintf(label, static_cast<size_t>(length), "%g", value);
    return;
  }
  if (std::abs(value - k) > 1e-6 || k < 1 || k > static_cast<double>(spreads.size())) return;
  std::snprintf(label, static_cast<size_t>(length), "%s",
                spreads[static_cast<size_t>(k) - 1].label.c_str());
}

// Three readers of the same quantity, in the same unit, since they share one y axis. Plain
// function pointers suffice because the lambdas passed in capture nothing.
struct SpreadValues {
  double (*least)(const Spread&);
  double (*middle)(const Spread&);
  double (*most)(const Spread&);
};

// One panel of a sweep: per level and floor a bar from the least to the most over the runs, and
// a line across it at the median. Red where some run never won it.
void spreadPanel(int page, const std::vector<Spread>& spreads, const std::string& title,
                 const char* yLabel, const SpreadValues& v, double fixedTop = 0) {
  double top = fixedTop;
  // A fixed top keeps the scale equal from sweep to sweep; zero means fit it to the largest value.
  if (top <= 0) {
    for (const Spread& s : spreads) top = std::max(top, v.most(s));
    top = niceTop(top);
  }
  const double n = static_cast<double>(spreads.size());
  pladv(page);
  plvpor(0.08, 0.98, 0.14, 0.88);
  plwind(0.3, n + 0.7, 0, top);
  plcol0(kGrid);
  plbox("", 0, 0, "g", 0, 0);
  for (size_t i = 0; i < spreads.size(); ++i) {
    const Spread& s = spreads[i];
    const double x = static_cast<double>(i) + 1;
    // A bar of no height still shows as a sliver.
    const double low = v.least(s), high = std::max(v.most(s), low + top * 0.004);
    // One run without a win is enough for red: 9 of 10 won still counts as lost.
    plcol0(s.won < s.runs ? kLost : s.tower ? kTower : kWin);
    PLFLT xs[4] = {x - 0.35, x - 0.35, x + 0.35, x + 0.35};
    PLFLT ys[4] = {low, high, high, low};
    plfill(4, xs, ys);
    plcol0(kInk);
    plwidth(2.5);
    // Slightly wider than the bar's 0.35, so the median sticks out at both sides and stays visible
    // on a sliver.
    PLFLT mx[2] = {x - 0.42, x + 0.42};
    PLFLT my[2] = {v.middle(s), v.middle(s)};
    plline(2, mx, my);
    plwidth(1);
  }
  plcol0(kInk);
  plslabelfunc(spreadLabel, const_cast<std::vector<Spread>*>(&spreads));
  // These panels take the full page width, so about 40 labels fit: 90 columns give a step of 3.
  const double step = std::max(1.0, std::ceil(n / 40));
  plbox("bcnsto", step, 1, "bcnstvf", 0, 0);
  plslabelfunc(nullptr, nullptr);
  pllab("level (T: tower floor)", "", title.c_str());
  plmtex("l", 4.5, 0.5, 0.5, yLabel);
}

void startPng(const std::string& pngPath) {
  plsdev(kDevice);
  plsfnam(pngPath.c_str());
  plspage(0, 0, kChartWidth, kChartHeight, 0, 0);
  plscolbg(255, 255, 255);
  plscol0(kInk, 30, 30, 40);
  plscol0(kWin, 70, 150, 90);
  plscol0(kLost, 200, 60, 50);
  plscol0(kTower, 70, 110, 190);
  plscol0(kMoney, 200, 150, 30);
  plscol0(kGrid, 215, 215, 220);
}

// False, with the reason, when the file cannot be written or PLplot cannot draw PNGs.
bool canDraw(const std::string& pngPath, std::string& error) {
  // Opening for writing is the test itself, and it creates the file or empties an existing one.
  if (std::FILE* f = std::fopen(pngPath.c_str(), "wb")) {
    std::fclose(f);
  } else {
    error = "cannot write " + pngPath + ": " + std::strerror(errno);
    return false;
  }
  // Checked ahead of plinit, which would answer an unknown device by asking for another on the
  // terminal.
  if (!haveDevice()) {
    error = std::string("PLplot has no ") + kDevice + " driver (install plplot-driver-cairo)";
    return false;
  }
  return true;
}

// The text of a file, or false.
bool readText(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream s;
  s << file.rdbuf();
  // Tests the file and not s: copying an empty file sets the fail bit on s alone, so an empty file
  // still counts as read and yields empty text.
  if (!file) return false;
  text = s.str();
  return true;
}

}  // namespace

bool drawSpread(const Sweep& sweep, const std::string& pngPath, std::string& error) {
  const std::vector<Spread> spreads = spreadOf(sweep);
  // Comes before canDraw, so an empty sweep leaves an existing PNG untouched.
  if (spreads.empty()) {
    error = "the sweep has no battles: nothing drawn";
    return false;
  }
  if (!canDraw(pngPath, error)) return false;
  const std::string runs = std::to_string(sweep.runs.size()) + " runs";
  startPng(pngPath);
  // One column and two rows; the page numbers given to spreadPanel count from the top.
  plssub(1, 2);
  plinit();
  plschr(0, 0.9);
  spreadPanel(1, spreads, "Game time per level over " + runs + " (all tries): least to most, median",
              "seconds",
              {[](const Spread& s) { return s.timeMin; }, [](const Spread& s) { return s.timeMedian; },
               [](const Spread& s) { return s.timeMax; }});
  spreadPanel(2, spreads, "Blood left at the end over " + runs + " (red: some run never won it)",
              "percent",
              {[](const Spread& s) { return s.bloodMin; },
               [](const Spread& s) { return s.bloodMedian; },
               [](const Spread& s) { return s.bloodMax; }},
              105);
  plend();
  return true;
}

bool drawChart(const Report& report, const std::string& pngPath, std::string& error) {
  const std::vector<Battle> battles = battlesOf(report.rows);
  if (battles.empty()) {
    error = "the report has no battles: nothing drawn";
    return false;
  }
  if (!canDraw(pngPath, error)) return false;
  const std::vector<double> money = moneyCurve(report.rows);

  startPng(pngPath);
  // Pages run row by row, so 1 and 2 are the upper pair, 3 and 4 the lower.
  plssub(2, 2);
  plinit();
  plschr(0, 0.9);
  barPanel(1, battles, "Game time per level (all tries)", "seconds",
           [](const Battle& b) { return b.gameSeconds; });
  barPanel(2, battles, "Blood left at the end", "percent",
           [](const Battle& b) { return b.bloodLeft; });
  barPanel(
      3, battles, "Tries (red: never won)", "tries",
      [](const Battle& b) { return static_cast<double>(b.tries); }, true);
  moneyPanel(4, money);
  plend();
  return true;
}

int runChart(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const bool spread = !args.empty() && args[0] == "--spread";
  const std::vector<std::string> files(args.begin() + (spread ? 1 : 0), args.end());
  // A leading dash means an unknown option, so "--help x" gets the usage text instead of a failed
  // read.
  if (files.size() != 2 || files[0].rfind("-", 0) == 0) {
    err << "usage: abyssblade-chart REPORT.csv OUT.png\n"
           "       abyssblade-chart --spread SWEEP.csv OUT.png\n"
           "Draws the autoplay's report (abyssblade --autoplay --report REPORT.csv) as a PNG;\n"
           "with --spread, the merged reports of a seed sweep (scripts/sweep.sh) as the spread\n"
           "per level and floor.\n";
    return 2;
  }
  std::string text;
  if (!readText(files[0], text)) {
    err << "abyssblade-chart: cannot read " << files[0] << "\n";
    return 1;
  }
  std::string error;
  if (spread) {
    const Sweep sweep = readSweep(text);
    // Problems are reported but do not stop the run; whatever was parsed is still drawn.
    for (const std::string& p : sweep.problems)
      err << "abyssblade-chart: " << files[0] << " " << p << "\n";
    if (!drawSpread(sweep, files[1], error)) {
      err << "abyssblade-chart: " << error << "\n";
      return 1;
    }
    out << "abyssblade-chart: " << sweep.runs.size() << " runs drawn into " << files[1] << "\n";
    return 0;
  }
  const Report report = readReport(text);
  for (const std::string& p : report.problems)
    err << "abyssblade-chart: " << files[0] << " " << p << "\n";
  if (!drawChart(report, files[1], error)) {
    err << "abyssblade-chart: " << error << "\n";
    return 1;
  }
  out << "abyssblade-chart: " << report.rows.size() << " battles drawn into " << files[1] << "\n";
  return 0;
}

}  // namespace chart
