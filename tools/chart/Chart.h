#pragma once
// abyssblade-chart: draws the autoplay's balance report as one PNG of four panels, with PLplot's
// cairo PNG driver: per level and tower floor in the order played, the game time spent on it,
// the blood left at its end and the tries it took; and the money earned, summed battle by battle.
// A seed sweep's merged reports are drawn as their spread over the runs instead.
#include <ostream>
#include <string>
#include <vector>

#include "tools/chart/Report.h"

namespace chart {

constexpr int kChartWidth = 1600;
constexpr int kChartHeight = 1000;

// False, with the reason, when there is nothing to draw or the file cannot be written.
bool drawChart(const Report& report, const std::string& pngPath, std::string& error);

// A seed sweep's merged reports as one PNG of two panels: per level and floor the least, median
// and most game time and blood left over the runs.
bool drawSpread(const Sweep& sweep, const std::string& pngPath, std::string& error);

// The tool's command line (args without the program name): REPORT.csv OUT.png, or
// --spread SWEEP.csv OUT.png. Prints what it skipped to `err`. 0 drawn; 1 nothing to draw, an
// unreadable report or a failed drawing; 2 wrong arguments.
int runChart(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace chart
