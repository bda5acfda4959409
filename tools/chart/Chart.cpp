/*
 * Turns the parsed report into one PNG by driving PLplot, which keeps colours, window and label
 * function as global state between calls. runChart checks the arguments, loads the CSV, has
 * readReport parse it and passes the result to drawChart. That rules out what cannot be drawn,
 * sets up the page before plinit, then fills the quarters through barPanel and moneyPanel until
 * plend finishes the file. Bars come from battlesOf, one per level or floor, while the money line
 * comes from moneyCurve, one point per row, so their x axes count different things.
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

constexpr const char* kDevice = "pngcairo";

// Colour map 0 slots.
enum Colour : PLINT {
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
  int count = 128;
  // count goes in as the room in both arrays and comes back as the number of devices filled in.
  plgDevs(&m, &n, &count);
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(names[i], kDevice) == 0) return true;
  }
  return false;
}

// Tick labels under the bars: the level or floor that bar stands for.
void battleLabel(PLINT axis, PLFLT value, char* label, PLINT length, PLPointer data) {
  const auto& battles = *static_cast<const std::vector<Battle>*>(data);
  label[0] = '\0';
  // Bar i is centred on x = i + 1, so a tick at 3 takes its label from battles[2]. Ticks between
  // bars or past either end stay blank.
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
  // Without a positive value the window would have no height; the negated test catches NaN too.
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
  // Bars reach 0.4 either side of their centre, so three of them span 0.6 to 3.4 in a window from
  // 0.3 to 3.7.
  plwind(0.3, n + 0.7, 0, top);
  for (size_t i = 0; i < battles.size(); ++i) {
    const Battle& b = battles[i];
    // Losing is tested first, so a lost tower floor is red and not blue.
    plcol0(!b.won ? kLost : b.tower ? kTower : kWin);
    const double x = static_cast<double>(i) + 1;
    PLFLT xs[4] = {x - 0.4, x - 0.4, x + 0.4, x + 0.4};
    PLFLT ys[4] = {0, value(b), value(b), 0};
    plfill(4, xs, ys);
  }
  plcol0(kInk);
  plslabelfunc(battleLabel, const_cast<std::vector<Battle>*>(&battles));
  // Thins the labels on long reports: 40 battles give ceil(40 / 18) = 3, a label under every third
  // bar.
  const double step = std::max(1.0, std::ceil(n / 18));
  // Whole ticks where the values are few and whole (tries).
  const double yStep = integral && top <= 12 ? 1 : 0;
  // The "o" in the x options calls battleLabel; the y axis lacks it and keeps plain numbers. A
  // step of 0 lets PLplot choose.
  plbox("bcnsto", step, 1, "bcnstvf", yStep, yStep > 0 ? 1 : 0);
  plslabelfunc(nullptr, nullptr);
  pllab("level (T: tower floor)", "", title);
  plmtex("l", 4.5, 0.5, 0.5, yLabel);
}

void moneyPanel(int page, const std::vector<double>& money) {
  const double n = static_cast<double>(money.size());
  const double top = niceTop(money.empty() ? 0 : *std::max_element(money.begin(), money.end()));
  // Needs at least one value, which drawChart ensures by returning early without battles. A row
  // may lose money, so the floor can drop below zero.
  const double bottom = std::min(0.0, *std::min_element(money.begin(), money.end()));
  pladv(page);
  plvpor(0.13, 0.97, 0.14, 0.88);
  plwind(0, std::max(1.0, n), bottom, top);
  plcol0(kGrid);
  plbox("g", 0, 0, "g", 0, 0);
  std::vector<PLFLT> xs, ys;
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

}  // namespace

bool drawChart(const Report& report, const std::string& pngPath, std::string& error) {
  const std::vector<Battle> battles = battlesOf(report.rows);
  if (battles.empty()) {
    error = "the report has no battles: nothing drawn";
    return false;
  }
  // Comes after the check for battles, so an empty report leaves no file behind; opening with "wb"
  // creates or empties it.
  if (std::FILE* f = std::fopen(pngPath.c_str(), "wb")) {
    std::fclose(f);
  } else {
    error = "cannot write " + pngPath + ": " + std::strerror(errno);
    return false;
  }
  if (!haveDevice()) {
    error = std::string("PLplot has no ") + kDevice + " driver (install plplot-driver-cairo)";
    return false;
  }
  const std::vector<double> money = moneyCurve(report.rows);

  // Device, file name, page size and the 2 by 2 split must all be set before plinit.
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
  if (args.size() != 2 || args[0].rfind("-", 0) == 0) {
    err << "usage: abyssblade-chart REPORT.csv OUT.png\n"
           "Draws the autoplay's report (abyssblade --autoplay --report REPORT.csv) as a PNG.\n";
    return 2;
  }
  std::ifstream file(args[0], std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  // An empty file passes here, since the failed copy marks text and not file; drawChart then
  // refuses it.
  if (!file) {
    err << "abyssblade-chart: cannot read " << args[0] << "\n";
    return 1;
  }
  const Report report = readReport(text.str());
  for (const std::string& p : report.problems)
    err << "abyssblade-chart: " << args[0] << " " << p << "\n";
  std::string error;
  if (!drawChart(report, args[1], error)) {
    err << "abyssblade-chart: " << error << "\n";
    return 1;
  }
  out << "abyssblade-chart: " << report.rows.size() << " battles drawn into " << args[1] << "\n";
  return 0;
}

}  // namespace chart
