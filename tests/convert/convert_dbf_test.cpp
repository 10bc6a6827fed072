/*
 * These tests call CONVERTDBF by name to copy one table from the old-generation folder into its
 * counterpart under C:\data. While it runs, it sets the progress text EMESS and draws a record
 * counter in the shell's message dialog. After each table it appends a block to data/convert.log
 * giving records read, deleted ones skipped and records written, or why the table was skipped.
 * Each test builds the source and target with maker_, a separate workspace, runs Convert, and then
 * checks the target's rows, the transcript and the log.
 */
#include "convert/convert_dbf.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "convert/procedures.h"
#include "convert_fixture.h"
#include "platform/fs/env.h"
#include "shell/messages/procedures.h"
#include "tables/session_state.h"
#include "tables/tables_fixture.h"
#include "testing/dbf_damage.h"

namespace qv::convert {
namespace {

using testing::Row;
namespace stdfs = std::filesystem;

// CONVERTDBF called by name on drive C: the new data root C:\data, the old
// generation in C:\ZENTHOR.
class ConvertDbfTest : public ::testing::Test {
 protected:
  // The member order is relied on here: w_ uses dir_ and maker_ uses env_. The old company folder
  // is created up front, so even a test with no source table has the folder in place.
  ConvertDbfTest() : w_(dir_.path()), env_(fs::NewHostEnv()), maker_(*env_) {
    RegisterConversionProcedures(w_.ctx());
    // The shell's own MSG: the progress dialog it keeps is what is checked.
    shell::RegisterMessageProcedures(w_.ctx());
    stdfs::create_directories(dir_.Sub("ZENTHOR/1.co"));
  }
  std::string Host(const std::string& rel) const { return dir_.Sub(rel); }
  void Make(const std::string& rel, const std::vector<rdd::FieldSpec>& f,
            const std::vector<Row>& rows) {
    testing::MakeTable(maker_, Host(rel), f, rows);
  }
  // The company is a folder prefix with a trailing backslash, or empty for a table that sits
  // directly in the data root.
  rt::Value Convert(const std::string& company, const std::string& file) {
    return rt::Call(w_.session(), "CONVERTDBF",
                    {rt::Value("C:\\data"), rt::Value(company), rt::Value("C"), rt::Value(file)});
  }
  std::string Log() { return *fs::ReadWholeFile(*env_, Host("data/convert.log")); }
  bool InTranscript(const std::string& event, const std::string& part) {
    for (const std::string& line : w_.Transcript(event)) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  qv::testing::TempDir dir_;
  tables::testing::Workstation w_;
  std::unique_ptr<fs::Env> env_;
  rdd::Workspace maker_;
};

TEST_F(ConvertDbfTest, ProgressTextCounterAndLog) {
  // With 250 records the counter is drawn only on records 1, 101 and 201, every hundredth from the
  // first, and the checks below assert exactly that.
  std::vector<Row> rows(250, Row{{rt::Value("X")}});
  Make("ZENTHOR/1.co/CUST.DBF", {{"F", 'C', 1}}, rows);
  // The target exists but is empty; afterwards it must hold all 250 source records.
  Make("data/1.co/CUST.DBF", {{"F", 'C', 1}}, {});
  const rt::Value result = Convert("1.co\\", "CUST.DBF");
  ASSERT_TRUE(result.IsLogical() && result.logical());
  EXPECT_EQ(tables::TextVar(w_.session(), "EMESS"), "C:\\data\\1.co\\CUST.DBF")
      << "the progress text";
  EXPECT_TRUE(InTranscript("SHOW", "MSGCONT"));
  EXPECT_TRUE(InTranscript("DRAW", "\tRecord:     1/   250"));
  EXPECT_TRUE(InTranscript("DRAW", "\tRecord:   201/   250"));
  EXPECT_TRUE(InTranscript("DRAW", "\tRecord:   101/   250"));
  EXPECT_FALSE(InTranscript("DRAW", "\tRecord:   102/   250")) << "no counter on other records";
  EXPECT_EQ(testing::Rows(maker_, Host("data/1.co/CUST.DBF")).size(), 250u);
  EXPECT_NE(Log().find("table C:\\data\\1.co\\CUST.DBF from C:\\ZENTHOR\\1.co\\CUST.DBF\n"
                       "  records read 250, deleted skipped 0, written 250\n"),
            std::string::npos)
      << Log();
}

TEST_F(ConvertDbfTest, ProductWideTableWithoutExtension) {
  // The target already holds a row, "old"; afterwards it holds only the source's row. The log
  // names the table exactly as it was passed, without an extension.
  Make("ZENTHOR/terms.dbf", {{"TERMS", 'C', 8}}, {Row{{rt::Value("Net 10")}}});
  Make("data/terms.dbf", {{"TERMS", 'C', 8}}, {Row{{rt::Value("old")}}});
  Convert("", "terms");
  EXPECT_EQ(testing::Rows(maker_, Host("data/terms.dbf")), std::vector<std::string>{"Net 10"});
  EXPECT_NE(Log().find("table C:\\data\\terms from C:\\ZENTHOR\\terms"), std::string::npos);
}

TEST_F(ConvertDbfTest, MissingSourceLeavesTheTargetAndIsLogged) {
  // Only the target is made, so the source cannot be opened; the target's row must survive
  // unchanged.
  Make("data/1.co/GLM.DBF", {{"MSCAT", 'C', 8}}, {Row{{rt::Value("Keep")}}});
  Convert("1.co\\", "GLM.DBF");
  EXPECT_EQ(testing::Rows(maker_, Host("data/1.co/GLM.DBF")), std::vector<std::string>{"Keep"});
  EXPECT_NE(Log().find("  skipped, target left as it was: source cannot be opened"),
            std::string::npos)
      << Log();
}

// A damaged memo in the old table costs that memo only: no dialog stops the
// unattended run, and the log names the record.
TEST_F(ConvertDbfTest, ADamagedMemoIsLoggedWithoutStoppingTheRun) {
  Make("ZENTHOR/1.co/NOTES.DBF", {{"F", 'M', 10}},
       {Row{{rt::Value("one")}}, Row{{rt::Value("two")}}});
  Make("data/1.co/NOTES.DBF", {{"F", 'C', 4}}, {});
  std::string dbf = *fs::ReadWholeFile(*env_, Host("ZENTHOR/1.co/NOTES.DBF"));
  // Record 2's memo pointer is set to block 9999, so that memo cannot be read while record 1 stays
  // intact.
  qv::testing::SetMemoPointer(dbf, 2, "F", 9999);
  ASSERT_TRUE(fs::WriteWholeFile(*env_, Host("ZENTHOR/1.co/NOTES.DBF"), dbf, false).ok());
  Convert("1.co\\", "NOTES.DBF");
  // No ERROR event means no dialog interrupted the run; the damaged memo shows up only as an empty
  // value and a line in the log.
  EXPECT_TRUE(w_.Transcript("ERROR").empty());
  EXPECT_EQ(testing::Rows(maker_, Host("data/1.co/NOTES.DBF")),
            (std::vector<std::string>{"one", ""}));
  EXPECT_NE(Log().find("memo unreadable in the old memo file (left empty) in 1 record(s): 2"),
            std::string::npos)
      << Log();
}

}  // namespace
}  // namespace qv::convert
