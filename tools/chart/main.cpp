// abyssblade-chart REPORT.csv OUT.png: the balance report as a chart (tools/chart/Chart.h).
#include <iostream>
#include <string>
#include <vector>

#include "tools/chart/Chart.h"

int main(int argc, char** argv) {
  return chart::runChart(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
