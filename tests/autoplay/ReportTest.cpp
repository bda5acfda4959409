// The report's lines: the chart tool reads the columns by position.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "autoplay/Report.h"
#include "tests/support/Headless.h"

namespace {

using autoplay::BattleKind;
using autoplay::BattleRow;

BattleRow row(BattleKind kind, int number, bool won, std::string equipment) {
  BattleRow r{kind, number, won, 7, 42, 58, 1, 2, 5072, 190, 139, 120, 3};
  r.equipment = std::move(equipment);
  return r;
}

TEST(ReportTest, RowsFollowTheHeaderColumnForColumn) {
  struct Case {
    BattleRow row;
    std::string line;
  };
  const std::vector<Case> cases = {
      {row(BattleKind::level, 3, true, "0L4/6L0/-"), "level,3,win,7,42,58,1,2,5072,190,139,120,3,0L4/6L0/-"},
      {row(BattleKind::tower, 12, false, "a"), "tower,12,lose,7,42,58,1,2,5072,190,139,120,3,a"},
      // A comma in the equipment text would shift the columns after it.
      {row(BattleKind::level, 1, true, "x,y\nz"), "level,1,win,7,42,58,1,2,5072,190,139,120,3,x y z"},
  };
  for (const Case& c : cases) EXPECT_EQ(autoplay::reportLine(c.row), c.line);
  EXPECT_EQ(std::string(autoplay::reportHeader()),
            "kind,number,result,tries,game_seconds,blood_left,potions_used,revives_used,"
            "damage_dealt,damage_taken,money_earned,exp_earned,hero_level,equipment");
}

TEST(ReportTest, EachRowIsOnDiskAsSoonAsItIsWritten) {
  TempDir dir;
  autoplay::Report report;
  ASSERT_TRUE(report.open(dir.file("r.csv")));
  report.write(row(BattleKind::level, 1, true, "-"));
  // Read while the report is still open: a run cut now keeps its row.
  std::ifstream in(dir.file("r.csv"));
  std::string header, line;
  std::getline(in, header);
  std::getline(in, line);
  EXPECT_EQ(header, autoplay::reportHeader());
  EXPECT_EQ(line, "level,1,win,7,42,58,1,2,5072,190,139,120,3,-");
}

TEST(ReportTest, AReportThatCannotBeWrittenIsRefused) {
  TempDir dir;
  autoplay::Report report;
  EXPECT_FALSE(report.open(dir.path() + "/no/such/folder/r.csv"));
  EXPECT_FALSE(report.isOpen());
  report.write({});  // nothing to write to: no crash
}

}  // namespace
