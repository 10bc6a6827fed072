/*
 * Checks ConvertTable one table at a time. Each test builds old.dbf and new.dbf in a temporary
 * folder with MakeTable, converts the first into the second, and reads the new table back as
 * '|'-joined rows beside the returned TableReport. The matrix test covers every pair of source and
 * target kinds with their edge values. The other tests cover the two-digit-year window, matching
 * fields by name, deleted records and the progress counter, seed records, a missing source, the
 * source staying unchanged, and a memo the memo file does not hold.
 */
#include "convert/table_convert.h"

#include <gtest/gtest.h>

#include "convert_fixture.h"
#include "platform/fs/env.h"
#include "testing/dbf_damage.h"
#include "testing/testing.h"

namespace qv::convert {
namespace {

using testing::MakeTable;
using testing::Row;
using testing::Rows;

rt::Value D(int y, int m, int d) { return rt::Value(rt::Date::FromYmd(y, m, d)); }
// Width 10 with 2 decimals, so N(12.5) is stored and read back as "12.50".
rt::Value N(double v) { return rt::Value::Num(v, 10, 2); }

class ConvertTableTest : public ::testing::Test {
 protected:
  ConvertTableTest() : env_(fs::NewHostEnv()), ws_(*env_) {}
  std::string Path(const std::string& name) const { return dir_.Sub(name); }
  // Always converts old.dbf into new.dbf, so each test must create both tables first.
  TableReport Convert(const ConvertOptions& options = {}) {
    return ConvertTable(ws_, Path("old.dbf"), Path("new.dbf"), options);
  }

  qv::testing::TempDir dir_;
  // Declared before ws_ because ws_ is built from *env_ and members are built in declaration
  // order.
  std::unique_ptr<fs::Env> env_;
  rdd::Workspace ws_;
};

// One single-record conversion: a source field with its value, the target field, the one row
// expected back, and the one problem it must log (kNone when none).
struct Cell {
  rdd::FieldSpec source;
  rt::Value value;
  rdd::FieldSpec target;
  std::string expected;
  Issue issue = Issue::kNone;
};

TEST_F(ConvertTableTest, EveryCellOfTheMatrixWithItsEdges) {
  // Overlong text is cut and logged as kTextCut; a number too wide for its target stores 0 and
  // logs kNumberCut; an impossible date such as 02/30/85 is left empty with kNoDate, while a blank
  // date or zero is left empty with no problem.
  const std::vector<Cell> cells = {
      // text into text, number, logical, date
      {{"F", 'C', 5}, "HELLO", {"F", 'C', 3}, "HEL", Issue::kTextCut},
      {{"F", 'C', 5}, "AB", {"F", 'C', 2}, "AB"},
      {{"F", 'C', 10}, "  -12.5abc", {"F", 'N', 8, 2}, "-12.50"},
      {{"F", 'C', 5}, "abc", {"F", 'N', 5}, "0"},
      {{"F", 'C', 6}, "123456", {"F", 'N', 3}, "0", Issue::kNumberCut},
      {{"F", 'C', 3}, "Yes", {"F", 'L', 1}, "T"},
      {{"F", 'C', 3}, "y", {"F", 'L', 1}, "F"},
      {{"F", 'C', 8}, "01/15/85", {"F", 'D', 8}, "19850115"},
      {{"F", 'C', 8}, "02/30/85", {"F", 'D', 8}, "", Issue::kNoDate},
      {{"F", 'C', 8}, "  /  /  ", {"F", 'D', 8}, ""},
      {{"F", 'C', 8}, "12/31/38", {"F", 'D', 8}, "20381231"},
      {{"F", 'C', 8}, "01/01/39", {"F", 'D', 8}, "19390101"},
      // number into text, number, logical, date
      {{"F", 'N', 10, 2}, N(12.5), {"F", 'C', 10}, "12.50"},
      {{"F", 'N', 5}, rt::Value::Int(7), {"F", 'C', 10}, "7"},
      {{"F", 'N', 10, 2}, N(-0.5), {"F", 'C', 10}, "-0.50"},
      {{"F", 'N', 6}, rt::Value::Int(123456), {"F", 'C', 3}, "123", Issue::kTextCut},
      {{"F", 'N', 8, 3}, rt::Value::Num(12.345, 8, 3), {"F", 'N', 6, 1}, "12.3"},
      {{"F", 'N', 8}, rt::Value::Int(99999), {"F", 'N', 3}, "0", Issue::kNumberCut},
      {{"F", 'N', 5}, rt::Value::Int(5), {"F", 'L', 1}, "F"},
      {{"F", 'N', 8}, rt::Value::Int(19850115), {"F", 'D', 8}, "19850115"},
      {{"F", 'N', 8}, rt::Value::Int(12345), {"F", 'D', 8}, "", Issue::kNoDate},
      {{"F", 'N', 8}, rt::Value::Int(0), {"F", 'D', 8}, ""},
      // logical into text, number, logical, date
      {{"F", 'L', 1}, true, {"F", 'C', 3}, "Y"},
      {{"F", 'L', 1}, false, {"F", 'C', 3}, "N"},
      {{"F", 'L', 1}, true, {"F", 'N', 5}, "0"},
      {{"F", 'L', 1}, true, {"F", 'L', 1}, "T"},
      {{"F", 'L', 1}, true, {"F", 'D', 8}, ""},
      // date into text, number, logical, date
      {{"F", 'D', 8}, D(1985, 1, 15), {"F", 'C', 8}, "01/15/85"},
      {{"F", 'D', 8}, rt::Value(rt::Date()), {"F", 'C', 8}, "  /  /"},
      {{"F", 'D', 8}, D(1985, 1, 15), {"F", 'N', 8}, "19850115"},
      {{"F", 'D', 8}, rt::Value(rt::Date()), {"F", 'N', 8}, "0"},
      {{"F", 'D', 8}, D(1985, 1, 15), {"F", 'L', 1}, "F"},
      {{"F", 'D', 8}, D(1985, 1, 15), {"F", 'D', 8}, "19850115"},
      // memo into text and back
      {{"F", 'M', 10}, "a memo text", {"F", 'C', 6}, "a memo", Issue::kTextCut},
      {{"F", 'C', 6}, "to memo", {"F", 'M', 10}, "to mem"},
      {{"F", 'M', 10}, "memo 12", {"F", 'M', 10}, "memo 12"},
      {{"F", 'M', 10}, " 12.5 pieces", {"F", 'N', 6, 2}, "12.50"},
      {{"F", 'M', 10}, "01/15/85", {"F", 'D', 8}, "19850115"},
  };
  ConvertOptions options;
  // With epoch 1939, two-digit years from 39 to 99 become 1939–1999 and those from 00 to 38 become
  // 2000–2038, as the cells "12/31/38" → 20381231 and "01/01/39" → 19390101 show.
  options.dates.epoch = 1939;  // as start-up sets it in 2026
  for (const Cell& c : cells) {
    SCOPED_TRACE(std::string(1, c.source.type) + " -> " + std::string(1, c.target.type) + " " +
                 c.expected);
    // Both tables are made again for every cell, so no value from an earlier cell can remain.
    MakeTable(ws_, Path("old.dbf"), {c.source}, {Row{{c.value}}});
    MakeTable(ws_, Path("new.dbf"), {c.target});
    const TableReport report = Convert(options);
    EXPECT_EQ(Rows(ws_, Path("new.dbf")), std::vector<std::string>{c.expected});
    if (c.issue == Issue::kNone) {
      EXPECT_TRUE(report.problems.empty());
    } else {
      // Exactly one problem, and its record list holds record 1, the only record there is.
      ASSERT_EQ(report.problems.size(), 1u);
      EXPECT_EQ(report.problems[0].issue, c.issue);
      EXPECT_EQ(report.problems[0].first, std::vector<uint32_t>{1});
    }
  }
}

TEST_F(ConvertTableTest, DateWindowFollowsTheYear) {
  MakeTable(ws_, Path("old.dbf"), {{"F", 'C', 8}}, {Row{{"01/15/85"}}});
  MakeTable(ws_, Path("new.dbf"), {{"F", 'D', 8}});
  ConvertOptions options;
  // Epoch 1985 puts "85" at the window's first year, which gives 1985.
  options.dates.epoch = 2072 - 87;
  Convert(options);
  EXPECT_EQ(Rows(ws_, Path("new.dbf")), std::vector<std::string>{"19850115"});
  // Epoch 1986 puts 85 below the window's start, so the same text becomes 2085.
  options.dates.epoch = 2073 - 87;
  Convert(options);
  EXPECT_EQ(Rows(ws_, Path("new.dbf")), std::vector<std::string>{"20850115"});
}

TEST_F(ConvertTableTest, FieldsByNameDeletedSkippedCountsAndCounter) {
  MakeTable(ws_, Path("old.dbf"), {{"NAME", 'C', 10}, {"OLDONLY", 'N', 3}, {"AMT", 'N', 6, 2}},
            {Row{{"ANN", rt::Value::Int(1), N(1.5)}}, Row{{"BOB", rt::Value::Int(2), N(2)}, true},
             Row{{"CY", rt::Value::Int(3), N(3.25)}}});
  // The target's field order differs from the source's and its "stale" row must not survive; AMT
  // takes the number as text, NEWONLY has no source and stays blank, and OLDONLY has no target and
  // is dropped.
  MakeTable(ws_, Path("new.dbf"), {{"AMT", 'C', 8}, {"NEWONLY", 'C', 4}, {"NAME", 'C', 10}},
            {Row{{"stale"}}});
  std::vector<std::pair<uint32_t, uint32_t>> counters;
  ConvertOptions options;
  options.counter = [&](uint32_t r, uint32_t n) { counters.emplace_back(r, n); };
  // BOB is deleted, so 3 records are read and only 2 are written, and the counter reports once, at
  // record 1 of 3.
  const TableReport report = Convert(options);
  EXPECT_EQ(Rows(ws_, Path("new.dbf")), (std::vector<std::string>{"1.50||ANN", "3.25||CY"}));
  EXPECT_EQ(report.read, 3u);
  EXPECT_EQ(report.deleted, 1u);
  EXPECT_EQ(report.written, 2u);
  EXPECT_EQ(report.blank_fields, std::vector<std::string>{"NEWONLY"});
  EXPECT_EQ(report.dropped_fields, std::vector<std::string>{"OLDONLY"});
  EXPECT_EQ(counters, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 3}}));
}

TEST_F(ConvertTableTest, CounterEveryHundredthRecordOnPhysicalNumbers) {
  std::vector<Row> rows(250, Row{{"X"}});
  // With record 101 deleted, the counter reports only at 1 and 201: the numbers stay physical
  // (201, not the 200th written record), and the deleted record does not report.
  rows[100].deleted = true;  // record 101
  MakeTable(ws_, Path("old.dbf"), {{"F", 'C', 1}}, rows);
  MakeTable(ws_, Path("new.dbf"), {{"F", 'C', 1}});
  std::vector<uint32_t> at;
  ConvertOptions options;
  options.counter = [&](uint32_t r, uint32_t n) {
    at.push_back(r);
    EXPECT_EQ(n, 250u);
  };
  const TableReport report = Convert(options);
  EXPECT_EQ(at, (std::vector<uint32_t>{1, 201}));
  EXPECT_EQ(report.written, 249u);
}

TEST_F(ConvertTableTest, SeedsByLeadingNameWithTheirCase) {
  struct Case {
    std::string file;
    bool seeded;
  };
  // Seeds match on the leading name; GLM and Types match in any case, CREDCRD only in capitals,
  // and GL is not a match.
  for (const Case& c : std::vector<Case>{{"GLM.DBF", true},
                                         {"glm.dbf", true},
                                         {"Types.dbf", true},
                                         {"CREDCRD.DBF", true},
                                         {"credcrd.dbf", false},
                                         {"GL.DBF", false},
                                         {"terms", false}}) {
    EXPECT_EQ(SeedFor(c.file).present, c.seeded) << c.file;
  }
  MakeTable(ws_, Path("old.dbf"), {{"MSCAT", 'C', 10}}, {Row{{"L"}}});
  MakeTable(ws_, Path("new.dbf"), {{"MSCAT", 'C', 10}, {"MSTYPE", 'C', 10}, {"MSDESC", 'C', 5}});
  ConvertOptions options;
  options.seed = SeedFor("GLM.DBF");
  const TableReport report = Convert(options);
  EXPECT_TRUE(report.seeded);
  // The seed record comes before the converted one, and the seed's fields that the target lacks
  // leave nothing behind.
  EXPECT_EQ(Rows(ws_, Path("new.dbf")), (std::vector<std::string>{"Asset|Account|", "L||"}));
}

TEST_F(ConvertTableTest, MissingSourceLeavesTheTargetUntouched) {
  // No old.dbf exists; the target's KEEP row must survive, and the skip counts as one problem.
  MakeTable(ws_, Path("new.dbf"), {{"F", 'C', 4}}, {Row{{"KEEP"}}});
  const TableReport report = Convert();
  EXPECT_FALSE(report.converted);
  EXPECT_NE(report.skip_reason.find("source"), std::string::npos);
  EXPECT_EQ(Rows(ws_, Path("new.dbf")), std::vector<std::string>{"KEEP"});
  EXPECT_EQ(report.ProblemCount(), 1u);
}

TEST_F(ConvertTableTest, SourceStaysByteForByte) {
  // A deleted record and a text-to-number change both leave the old file's bytes exactly as they
  // were.
  MakeTable(ws_, Path("old.dbf"), {{"F", 'C', 4}}, {Row{{"A"}}, Row{{"B"}, true}});
  MakeTable(ws_, Path("new.dbf"), {{"F", 'N', 4}});
  const std::string before = *fs::ReadWholeFile(*env_, Path("old.dbf"));
  Convert();
  EXPECT_EQ(*fs::ReadWholeFile(*env_, Path("old.dbf")), before);
}

// A memo the old memo file does not hold costs only that memo: the record
// converts with it empty and the loss is a value problem, not a stop.
TEST_F(ConvertTableTest, AMemoPastTheMemoFileCostsOnlyThatMemo) {
  MakeTable(ws_, Path("old.dbf"), {{"F", 'M', 10}}, {Row{{"one"}}, Row{{"two"}}});
  MakeTable(ws_, Path("new.dbf"), {{"F", 'C', 4}});
  std::string dbf = *fs::ReadWholeFile(*env_, Path("old.dbf"));
  // Points record 2's memo at block 9999, which lies past the end of the memo file.
  qv::testing::SetMemoPointer(dbf, 2, "F", 9999);
  ASSERT_TRUE(fs::WriteWholeFile(*env_, Path("old.dbf"), dbf, false).ok());
  int asked = 0;
  ConvertOptions options;
  // Would allow one damage prompt and refuse the next; asked staying 0 shows that a lost memo
  // never reaches the damage question at all.
  options.on_damage = [&](const Status&) { return ++asked < 2; };
  const TableReport report = Convert(options);
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(report.converted);
  EXPECT_EQ(report.written, 2u);
  EXPECT_EQ(Rows(ws_, Path("new.dbf")), (std::vector<std::string>{"one", ""}));
  EXPECT_GT(report.ProblemCount(), 0u);
}

}  // namespace
}  // namespace qv::convert
