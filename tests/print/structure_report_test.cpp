// The table structure report, headless: every placed line with its page and
// device position, on a letter page of 5100 x 6600 pixels (column step
// 63.75, row step 102, lines from column 956).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/number.h"
#include "platform/runtime/text.h"
#include "print_fixture.h"

namespace qv::print {
namespace {

using testing::Line;
using testing::PrintTest;
using testing::Shown;

constexpr int kLeft = 956;  // 15 x 5100 / 80
constexpr int kRowStep = 102;

std::string Pad(std::string text, size_t width) {
  text.resize(std::max(width, text.size()), ' ');
  return text;
}

// A field line: name, type, width and decimals as the report spaces them.
std::string FieldLine(const std::string& name, char type, int len, int dec,
                      const std::string& description = std::string(60, ' ')) {
  return Pad(name, 10) + "   " + type + "  " + Pad(std::to_string(len), 3) + "  " +
         std::to_string(dec) + "    " + description;
}

std::string Placed(int page, int row, const std::string& text) {
  return Line({std::to_string(page), std::to_string(row * kRowStep), std::to_string(kLeft), text});
}

class StructureReportTest : public PrintTest {
 protected:
  // PRINTSTRU on the current table: the PRINT lines; the run's other
  // transcript lines go to rest.
  std::vector<std::string> Report(std::vector<std::string>* rest = nullptr) {
    const int area = ws().current();
    EXPECT_EQ(Shown(Call("PRINTSTRU")), ".T.");
    EXPECT_EQ(ws().current(), area);
    const std::vector<std::string> t = Take();
    if (rest != nullptr) *rest = t;
    return Events(t, "PRINT");
  }
};

TEST_F(StructureReportTest, SixtyFieldsBreakBelowRow55AndGoOnAtRow4) {
  std::string source;
  std::vector<std::string> names;
  for (int i = 1; i <= 60; ++i) {
    names.push_back("F" + std::to_string(100 + i).substr(1));
    source += "field " + names.back() + " C " + std::to_string(i % 7 + 1) + "\n";
  }
  WriteTable("WIDE", source + "rows |\nx\ny\n*z\n");
  Open("WIDE");
  std::vector<std::string> rest;
  const std::vector<std::string> printed = Report(&rest);

  // No filedict row names WIDE: the title ends with a blank description.
  std::vector<std::string> expected = {
      Placed(1, 1, "STRUCTURE for database WIDE   " + std::string(40, ' ')),
      Placed(1, 2, "Number of records      3")};
  int page = 1, row = 4, total = 0;
  for (int i = 1; i <= 60; ++i) {
    if (++row > 55) page = 2, row = 4;
    expected.push_back(Placed(page, row, FieldLine(names[i - 1], 'C', i % 7 + 1, 0)));
    total += i % 7 + 1;
  }
  expected.push_back(Placed(2, row + 2, "** Total **    " + rt::Str(total, 10, 0)));
  EXPECT_EQ(printed, expected);
  // Page 1 ends with the field at row 55, page 2 begins with the next at row 4.
  EXPECT_EQ(printed[52], Placed(1, 55, FieldLine("F51", 'C', 51 % 7 + 1, 0)));
  EXPECT_EQ(printed[53], Placed(2, 4, FieldLine("F52", 'C', 52 % 7 + 1, 0)));

  // Report 27 set up the first job (it prints nothing); the second is the report.
  EXPECT_EQ(Events(rest, "STATUS"), std::vector<std::string>{" Report 27"});
  EXPECT_EQ(Events(rest, "PRINT_BEGIN"),
            (std::vector<std::string>{Line({"Database Structure", "ready"}),
                                      Line({"Database Structure", "ready"})}));
  EXPECT_EQ(Events(rest, "PRINT_END"), std::vector<std::string>{Line({"Database Structure", "2"})});
  EXPECT_TRUE(Events(rest, "ERROR").empty());
  // The listing stays in the working folder; the dictionaries are closed again.
  EXPECT_TRUE(std::filesystem::exists(DataFile("temp1.dbf")));
  EXPECT_EQ(ws().AreaOf("DATADICT"), 0);
  EXPECT_EQ(ws().AreaOf("FILEDICT"), 0);
  EXPECT_EQ(ws().AreaOf("TEMP"), 0);
  EXPECT_EQ(ws().AreaOf("PRREP"), 0);
}

TEST_F(StructureReportTest, WidthsAndDecimalsKeepTheirColumns) {
  WriteTable("NUMS",
             "field AMOUNT N 12 2\nfield RATE N 20 10\nfield WHEN D\nfield NOTE M\n"
             "field OK L\nfield NAME C 254\n");
  Open("NUMS");
  const std::vector<std::string> printed = Report();
  ASSERT_EQ(printed.size(), 9u);
  EXPECT_EQ(printed[2], Placed(1, 5, "AMOUNT       N  12   2    " + std::string(60, ' ')));
  // Ten decimals shift the description one column to the right.
  EXPECT_EQ(printed[3], Placed(1, 6, "RATE         N  20   10    " + std::string(60, ' ')));
  EXPECT_EQ(printed[4], Placed(1, 7, FieldLine("WHEN", 'D', 8, 0)));
  EXPECT_EQ(printed[5], Placed(1, 8, FieldLine("NOTE", 'M', 10, 0)));
  EXPECT_EQ(printed[6], Placed(1, 9, FieldLine("OK", 'L', 1, 0)));
  EXPECT_EQ(printed[7], Placed(1, 10, FieldLine("NAME", 'C', 254, 0)));
  // The total is the record length without the deletion flag.
  EXPECT_EQ(printed[8], Placed(1, 12, "** Total **           305"));
}

// Descriptions come from the field dictionary by the table's name in upper
// case, whatever case the dictionaries store it in.
TEST_F(StructureReportTest, DescribesAMediaTableFromTheDictionaries) {
  Open("glm");
  const std::vector<std::string> printed = Report();
  ASSERT_GE(printed.size(), 4u);
  EXPECT_EQ(printed[0],
            Placed(1, 1, "STRUCTURE for database GLM   " + Pad("Chart of Accounts", 40)));
  // Every field line ends with a description of that field.
  for (size_t i = 2; i + 1 < printed.size(); ++i) {
    EXPECT_NE(printed[i].substr(printed[i].size() - 60), std::string(60, ' ')) << printed[i];
  }
}

// As the re-index command calls it: its dictionary open as fd_1, the table
// in area 6 as pack_6, its variables DOCFL, DESC and FILENM (the lookups
// take the table's name from FILENM, since no dictionary row names PACK_6).
TEST_F(StructureReportTest, AsTheReindexCallsIt) {
  Open("filedict", "FD_1");
  ASSERT_TRUE(ws().SelectArea(6).ok());
  rdd::UseArgs use;
  use.file = "glm";
  use.alias = "PACK_6";
  ASSERT_TRUE(ws().Use(use).ok());
  session().DeclarePrivate("DOCFL", rt::Value("01.co\\glm.dbf   "));
  session().DeclarePrivate("DESC", rt::Value(Pad("Chart of Accounts", 40)));
  session().DeclarePrivate("FILENM", rt::Value("glm"));
  const std::vector<std::string> printed = Report();
  ASSERT_GE(printed.size(), 4u);
  EXPECT_EQ(
      printed[0],
      Placed(1, 1, "STRUCTURE for database 01.co\\\\glm.dbf:   " + Pad("Chart of Accounts", 40)));
  for (size_t i = 2; i + 1 < printed.size(); ++i) {
    EXPECT_NE(printed[i].substr(printed[i].size() - 60), std::string(60, ' ')) << printed[i];
  }
  EXPECT_EQ(ws().current(), 6);
  EXPECT_GT(ws().AreaOf("FD_1"), 0);  // the re-index's own tables stay open
}

}  // namespace
}  // namespace qv::print
