// The report's lines: the chart tool reads the columns by position.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "autoplay/Report.h"
#include "tests/support/Headless.h"

namespace {

using autoplay::BattleKind;
using autoplay::BattleRow;

TEST(ReportTest, RowsFollowTheHeaderColumnForColumn) {
  struct Case {
    BattleRow row;
    std::string line;
  };
  const Case cases[] = {
      {{BattleKind::level, 3, true, 1, 42, 58, 1, 0, 5072, 190, 139, 120, 3, "0L4/6L0/-"},
       "level,3,win,1,42,58,1,0,5072,190,139,120,3,0L4/6L0/-"},
      {{BattleKind::tower, 12, false, 7, 9, 0, 0, 2, 10, 3000, 0, 0, 60, "a"},
       "tower,12,lose,7,9,0,0,2,10,3000,0,0,60,a"},
      // A comma in the equipment text would shift the columns after it.
      {{BattleKind::level, 1, true, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, "x,y\nz"},
       "level,1,win,1,1,1,0,0,1,1,1,1,1,x y z"},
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
  report.write({BattleKind::level, 1, true, 1, 20, 100, 0, 0, 10, 0, 97, 100, 2, "-"});
  // Read while the report is still open: a run cut now keeps its row.
  std::ifstream in(dir.file("r.csv"));
  std::string header, row;
  std::getline(in, header);
  std::getline(in, row);
  EXPECT_EQ(header, autoplay::reportHeader());
  EXPECT_EQ(row, "level,1,win,1,20,100,0,0,10,0,97,100,2,-");
}

TEST(ReportTest, AReportThatCannotBeWrittenIsRefused) {
  TempDir dir;
  autoplay::Report report;
  EXPECT_FALSE(report.open(dir.path() + "/no/such/folder/r.csv"));
  EXPECT_FALSE(report.isOpen());
  report.write({});  // nothing to write to: no crash
}

}  // namespace
