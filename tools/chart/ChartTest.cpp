// The chart tool: reading the report (bad rows named and skipped) and the PNG it draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/gfx/Texture2D.h"
#include "tools/chart/Chart.h"
#include "tools/chart/Report.h"

namespace {

const std::string kHeader =
    "kind,number,result,tries,game_seconds,blood_left,potions_used,revives_used,damage_dealt,"
    "damage_taken,money_earned,exp_earned,hero_level,equipment\n";

// The process id is part of the name, so test processes running at the same time do not overwrite
// each other's files. This only builds a path; each test creates the file and removes it at its
// end.
std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("abyssblade-chart-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

TEST(ChartReport, ReadsRowsAndNamesEveryBadLine) {
  const std::string csv =
      kHeader +
      "level,1,win,1,40.5,80,1,0,2000,300,360,120,1,\"dagger 2, \"\"old\"\"\"\r\n"
      "level,2,draw,1,40,80,1,0,2000,300,360,120,1,x\n"
      "level,2,lose,1,40,0,1,0,2000,300,50,120,1\n"
      "\n"
      "level,2,win,2,nan,80,1,0,2000,300,360,120,1,x\n"
      "tower,0,win,1,40,80,1,0,2000,300,360,120,1,x\n"
      "level,2,win,2,55,120,1,0,2000,300,360,120,1,x\n"
      "level,2,win,2,55,70,1,0,2000,300,360,120,1,\"open\n"
      "level,2,win,2,55,70,1,0,2000,300,400,120,2,blade 1\n";
  const chart::Report r = chart::readReport(csv);
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0].equipment, "dagger 2, \"old\"");
  EXPECT_DOUBLE_EQ(r.rows[0].gameSeconds, 40.5);
  EXPECT_EQ(r.rows[1].number, 2);
  EXPECT_EQ(r.rows[1].heroLevel, 2);
  const std::vector<std::string> expected = {
      "line 3: the result must be win or lose, not 'draw'; row skipped",
      "line 4: expected 14 fields, found 13; row skipped",
      "line 6: the game_seconds 'nan' does not read; row skipped",
      "line 7: the number '0' does not read; row skipped",
      "line 8: the blood_left '120' does not read; row skipped",
      "line 9: a quote is not closed; row skipped",
  };
  EXPECT_EQ(r.problems, expected);
  // The short row below the wrong header adds a problem of its own (2 fields instead of 14), so
  // only the first entry is compared.
  EXPECT_EQ(chart::readReport("kind,number\nlevel,1\n").problems.front(),
            "line 1: the header does not name the report's columns in order");
}

TEST(ChartReport, AFigureThatIsNotFiniteOrPastWhatAReportHoldsIsABadRow) {
  // Two kinds of bad figure are mixed here. "inf" and "-nan" parse as doubles but are not finite,
  // while 1e308 is finite and only fails the upper limit. Two of the latter are given because
  // their sum, 2e308, would overflow a double to infinity. 2147483647 is the limit itself and must
  // still be accepted.
  const std::string csv = kHeader +
                          "level,1,win,1,inf,80,1,0,2000,300,360,120,1,x\n"
                          "level,1,win,1,40,-nan,1,0,2000,300,360,120,1,x\n"
                          "level,2,lose,1,1e308,0,1,0,2000,300,360,120,1,x\n"
                          "level,2,lose,2,1e308,0,1,0,2000,300,360,120,1,x\n"
                          "level,2,lose,3,2147483647,0,1,0,2000,300,360,120,1,x\n"
                          "level,2,lose,4,2147483647,0,1,0,2000,300,360,120,1,x\n";
  const chart::Report r = chart::readReport(csv);
  const std::vector<std::string> expected = {
      "line 2: the game_seconds 'inf' does not read; row skipped",
      "line 3: the blood_left '-nan' does not read; row skipped",
      "line 4: the game_seconds '1e308' is more than a report holds (2147483647); row skipped",
      "line 5: the game_seconds '1e308' is more than a report holds (2147483647); row skipped",
  };
  EXPECT_EQ(r.problems, expected);
  const std::vector<chart::Battle> b = chart::battlesOf(r.rows);
  // The level 1 rows were all skipped, so the two remaining rows, both of level 2, gather into a
  // single battle.
  ASSERT_EQ(b.size(), 1u);
  // The factor is written 2.0 because the sum, 4294967294, does not fit a 32-bit int; a double
  // holds it exactly.
  EXPECT_DOUBLE_EQ(b[0].gameSeconds, 2.0 * 2147483647);

  // The rows that read are drawn: the red bar of the level never won in the game-time panel.
  const std::string path = tempPath("huge.csv"), png = tempPath("huge.png");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before runChart opens it.
  std::ofstream(path) << csv;
  std::ostringstream out, err;
  ASSERT_EQ(chart::runChart({path, png}, out, err), 0) << err.str();
  EXPECT_NE(err.str().find(path + " line 5: the game_seconds '1e308' is more"), std::string::npos)
      << err.str();
  // The tool's message counts the two rows that read, whereas battlesOf gathered the same rows
  // into one battle above.
  EXPECT_NE(out.str().find("2 battles drawn"), std::string::npos) << out.str();
  auto bytes = engine::readWholeFile(png);
  ASSERT_TRUE(bytes);
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(engine::decodeImage(*bytes, w, h, rgba));
  // Counts pixels of exactly the lost bar's red in the top left quarter. The image is row after
  // row with four bytes per pixel, so pixel (x, y) starts at byte (y * w + x) * 4. The limit of
  // 1000 asks for a filled area, not a few stray pixels.
  int lost = 0;
  for (int y = 0; y < h / 2; ++y) {
    for (int x = 0; x < w / 2; ++x) {
      const uint8_t* p =
          &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      lost += p[0] == 200 && p[1] == 60 && p[2] == 50;
    }
  }
  EXPECT_GT(lost, 1000);
  std::remove(path.c_str());
  std::remove(png.c_str());
}

TEST(ChartReport, GathersEachLevelsTriesInTheOrderPlayed) {
  // Level 2 is played three times with a tower floor between its second and third try, so the rows
  // of one battle need not be adjacent to be gathered.
  const chart::Report r = chart::readReport(kHeader +
                                            "level,2,lose,1,30,0,0,1,1,1,40,1,1,a\n"
                                            "level,2,lose,2,20,0,0,1,1,1,40,1,1,a\n"
                                            "tower,1,win,1,90,35,0,0,1,1,800,1,3,b\n"
                                            "level,2,win,3,50,60,0,0,1,1,500,1,2,a\n"
                                            "level,3,lose,1,10,0,0,0,1,1,0,1,2,a\n");
  const std::vector<chart::Battle> b = chart::battlesOf(r.rows);
  // The order is that of first appearance: level 2, then T1, then level 3. Level 2 keeps the first
  // place although its win comes after the tower row.
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].label, "2");
  EXPECT_TRUE(b[0].won);
  EXPECT_EQ(b[0].tries, 3);
  // All tries count, lost ones too: 30 + 20 + 50 = 100 seconds. The blood left is not summed but
  // taken from the last row, 60.
  EXPECT_DOUBLE_EQ(b[0].gameSeconds, 100);
  EXPECT_DOUBLE_EQ(b[0].bloodLeft, 60);
  EXPECT_EQ(b[1].label, "T1");
  EXPECT_FALSE(b[2].won);
  // One point per row: 40, 40 + 40 = 80, 80 + 800 = 880, 880 + 500 = 1380, and the last loss earns
  // 0, so the curve stays flat.
  EXPECT_EQ(chart::moneyCurve(r.rows), (std::vector<double>{40, 80, 880, 1380, 1380}));
}

TEST(ChartSweep, EachRunsRowsGoUnderItsSeedAndEachLevelGetsItsSpread) {
  const std::string csv = "seed," + kHeader +
                          "1,level,1,win,1,10,100,0,0,1,1,10,1,1,a\n"
                          "1,level,2,lose,1,30,0,0,0,1,1,10,1,1,a\n"
                          "1,level,2,win,2,20,40,0,0,1,1,10,1,1,a\n"
                          "2,level,1,win,1,14,80,0,0,1,1,10,1,1,a\n"
                          "2,level,2,lose,1,70,0,0,0,1,1,10,1,1,a\n"
                          ",level,2,win,1,70,0,0,0,1,1,10,1,1,a\n"
                          "3,level,1,win,1,30,60,0,0,1,1,10,1,1,a\n"
                          "3,tower,1,win,1,5,90,0,0,1,1,10,1,1,a\n"
                          "4,level,1,win,1,12\n";
  const chart::Sweep sweep = chart::readSweep(csv);
  // Seed 4 has only the broken row, and a run comes into being with its first readable row, so
  // three runs remain.
  ASSERT_EQ(sweep.runs.size(), 3u);
  EXPECT_EQ(sweep.runs[0].seed, "1");
  EXPECT_EQ(sweep.runs[0].rows.size(), 3u);
  EXPECT_EQ(sweep.runs[2].rows.back().kind, "tower");
  const std::vector<std::string> problems = {
      "line 7: the seed is empty; row skipped",
      "line 10: expected 15 fields, found 6; row skipped",
  };
  // The field counts include the seed column: 15 expected and 6 found, not the 14 and 5 of the
  // report's own columns.
  EXPECT_EQ(sweep.problems, problems);

  const std::vector<chart::Spread> spread = chart::spreadOf(sweep);
  ASSERT_EQ(spread.size(), 3u);
  // Level 1 over three runs: 10, 14, 30 seconds; 100, 80, 60 percent.
  EXPECT_EQ(spread[0].label, "1");
  EXPECT_EQ(spread[0].runs, 3);
  EXPECT_DOUBLE_EQ(spread[0].timeMin, 10);
  EXPECT_DOUBLE_EQ(spread[0].timeMedian, 14);
  EXPECT_DOUBLE_EQ(spread[0].timeMax, 30);
  EXPECT_DOUBLE_EQ(spread[0].bloodMedian, 80);
  // Level 2 over two runs, one never won: 50 (all tries) and 70 seconds, the median between.
  EXPECT_EQ(spread[1].runs, 2);
  // Seed 1 lost level 2 once and then won it, which makes it a won run; seed 2 never won.
  EXPECT_EQ(spread[1].won, 1);
  EXPECT_DOUBLE_EQ(spread[1].timeMin, 50);
  EXPECT_DOUBLE_EQ(spread[1].timeMedian, 60);
  // Seed 1 ended level 2 with 40 percent and seed 2 with 0, so the median of the two is 20. The 0
  // of seed 1's lost first try does not enter.
  EXPECT_DOUBLE_EQ(spread[1].bloodMedian, 20);
  EXPECT_EQ(spread[2].label, "T1");
  EXPECT_EQ(spread[2].runs, 1);
  // A plain report is no sweep: its header is named and its rows do not read.
  EXPECT_TRUE(chart::readSweep(kHeader + "level,1,win,1,10,100,0,0,1,1,10,1,1,a\n").runs.empty());
}

TEST(ChartTool, DrawsASweepsSpreadWithTheLevelSomeRunNeverWonInRed) {
  const std::string csv = tempPath("sweep.csv"), png = tempPath("sweep.png");
  // Level 1 is won under both seeds and level 2 is lost under seed 2, so the picture must hold one
  // bar of each colour per panel. As + binds tighter than <<, the text is joined first and then
  // written, and the file is closed at the end of the statement.
  std::ofstream(csv) << "seed," + kHeader +
                            "1,level,1,win,1,10,100,0,0,1,1,10,1,1,a\n"
                            "1,level,2,win,1,40,50,0,0,1,1,10,1,1,a\n"
                            "2,level,1,win,1,20,70,0,0,1,1,10,1,1,a\n"
                            "2,level,2,lose,1,60,0,0,0,1,1,10,1,1,a\n";
  std::ostringstream out, err;
  ASSERT_EQ(chart::runChart({"--spread", csv, png}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("2 runs drawn"), std::string::npos) << out.str();
  auto bytes = engine::readWholeFile(png);
  ASSERT_TRUE(bytes);
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(engine::decodeImage(*bytes, w, h, rgba));
  EXPECT_EQ(w, chart::kChartWidth);
  // Green for the level every run won and red for the other, in both panels (top and bottom).
  auto count = [&](int y0, int y1, uint8_t r, uint8_t g, uint8_t b) {
    // Counts exact matches of one colour over the full width, from row y0 up to but not including
    // y1; each comparison adds 0 or 1.
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint8_t* p =
            &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        n += p[0] == r && p[1] == g && p[2] == b;
      }
    }
    return n;
  };
  // The products are evaluated left to right, so half 0 covers rows 0 to h / 2 and half 1 covers h
  // / 2 to h. The trace adds the panel's name to a failure.
  for (int half = 0; half < 2; ++half) {
    SCOPED_TRACE(half == 0 ? "game time" : "blood left");
    EXPECT_GT(count(half * h / 2, (half + 1) * h / 2, 70, 150, 90), 1000);
    EXPECT_GT(count(half * h / 2, (half + 1) * h / 2, 200, 60, 50), 1000);
  }
  std::ostringstream err2;
  // Leaving out the PNG is a usage error, code 2. A fresh stream is used so that the text found
  // can only come from this call.
  EXPECT_EQ(chart::runChart({"--spread", csv}, out, err2), 2);
  EXPECT_NE(err2.str().find("--spread SWEEP.csv OUT.png"), std::string::npos);
  std::remove(csv.c_str());
  std::remove(png.c_str());
}

TEST(ChartTool, DrawsTheSampleReportAsAPngOfFourPanels) {
  const std::string png = tempPath("sample.png");
  std::ostringstream out, err;
  ASSERT_EQ(chart::runChart({AB_CHART_SAMPLE, png}, out, err), 0) << err.str();
  // Skipped rows are reported on this stream, so an empty one means that the whole sample was
  // read.
  EXPECT_EQ(err.str(), "");
  auto bytes = engine::readWholeFile(png);
  ASSERT_TRUE(bytes);
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(engine::decodeImage(*bytes, w, h, rgba));
  EXPECT_EQ(w, chart::kChartWidth);
  EXPECT_EQ(h, chart::kChartHeight);
  // The win bars' green is drawn in each of the three bar panels (the left half of the top row
  // and both halves of the bottom-left quarter hold some).
  auto greenIn = [&](int x0, int y0, int x1, int y1) {
    // The right and bottom edges are excluded, so neighbouring panels never share a pixel in their
    // counts.
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const uint8_t* p =
            &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        n += p[0] == 70 && p[1] == 150 && p[2] == 90;
      }
    }
    return n;
  };
  // Three quarters of the image are checked; the bottom right one is left out because it is not a
  // bar panel.
  EXPECT_GT(greenIn(0, 0, w / 2, h / 2), 1000) << "game time";
  EXPECT_GT(greenIn(w / 2, 0, w, h / 2), 1000) << "blood left";
  EXPECT_GT(greenIn(0, h / 2, w / 2, h), 1000) << "tries";
  std::remove(png.c_str());
}

TEST(ChartTool, AnEmptyReportOrBadArgumentsDrawNothing) {
  const std::string csv = tempPath("empty.csv"), png = tempPath("empty.png");
  std::FILE* f = std::fopen(csv.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(kHeader.c_str(), f);
  // The only row has a number that does not parse, so the report has a valid header and no
  // battles.
  std::fputs("level,x,win,1,40,80,1,0,2000,300,360,120,1,x\n", f);
  // The file must be closed before runChart reads it, or the text could still sit in the stream's
  // buffer.
  std::fclose(f);
  std::ostringstream out, err;
  // Code 1 stands for input or output that failed and code 2 for wrong arguments; both are checked
  // in this test.
  EXPECT_EQ(chart::runChart({csv, png}, out, err), 1);
  EXPECT_NE(err.str().find(csv + " line 2: the number 'x' does not read"), std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("the report has no battles: nothing drawn"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(png));
  std::ostringstream err2, err3;
  EXPECT_EQ(chart::runChart({csv}, out, err2), 2);
  EXPECT_NE(err2.str().find("usage: abyssblade-chart REPORT.csv OUT.png"), std::string::npos);
  // The report itself is good here, so the failure comes from writing into a folder that does not
  // exist.
  EXPECT_EQ(chart::runChart({AB_CHART_SAMPLE, "/no/such/folder/x.png"}, out, err3), 1);
  EXPECT_NE(err3.str().find("cannot write /no/such/folder/x.png"), std::string::npos);
  std::remove(csv.c_str());
}

}  // namespace
