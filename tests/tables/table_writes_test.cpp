// Failed writes of pending record changes: every routine that commits,
// unlocks or closes reports them in the run-time error dialog under the
// table's Windows name; Retry writes them, Default keeps what is on disk.
#include "tables/table_writes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/runtime/procedures.h"
#include "platform/runtime/text.h"
#include "tables/tables_fixture.h"

namespace qv::tables {
namespace {

using rt::Value;
using testing::FullDrive;
using testing::MakeTable;
using testing::Workstation;

gui::Answer Choice(gui::Answer::Word word) {
  gui::Answer a;
  a.word = word;
  return a;
}

// Opens glm exclusively (its changes wait in memory until written) or
// shared with the record locked.
void OpenGlm(Workstation& w, bool shared) {
  rdd::UseArgs use;
  use.file = "glm";
  use.shared = shared;
  ASSERT_TRUE(w.ws().Use(use).ok());
}

// Makes glm with two records and opens it; record recno is changed to text
// and the change waits to be written. From then on every write fails.
void PendingChangeOnAFullDrive(Workstation& w, uint32_t recno, const char* text, bool shared) {
  MakeTable(w, "glm", {{"X", 'C', 8}}, {{Value("one")}, {Value("two")}});
  OpenGlm(w, shared);
  ASSERT_TRUE(w.ws().Area()->GoTo(recno).ok());
  if (shared) {
    ASSERT_TRUE(*w.ws().Area()->RLock());
  }
  ASSERT_TRUE(w.ws().Area()->Put("X", Value(text)).ok());
  w.faults().FailWrite(1, true);
}

// The X values of glm as a fresh open reads them from disk.
std::vector<std::string> OnDisk(Workstation& w) {
  std::vector<std::string> values;
  rdd::Workspace reader(w.ws().env());
  reader.SetResolver([&w](std::string_view name) { return w.ctx().fs().Resolve(name); });
  rdd::UseArgs use;
  use.file = "glm";
  if (!reader.Use(use).ok()) return {"<unreadable>"};
  rdd::WorkArea& area = *reader.Area();
  for (Status s = area.GoTop(); s.ok() && !area.Eof(); s = area.Skip(1)) {
    Result<Value> x = area.Get("X");
    values.push_back(x.ok() ? std::string(rt::AllTrim(x->str())) : "<bad record>");
  }
  return values;
}

TEST(TableWritesTest, EveryCloseCommitAndUnlockReportsAndRetries) {
  struct Case {
    const char* routine;
    std::vector<Value> args;
    bool shared;  // else exclusive
  } cases[] = {
      {"DBCLOSEAREA", {}, false},
      {"DBCLOSEALL", {}, false},
      {"DBCOMMITALL", {}, false},
      {"CLOSEXCEPT", {}, false},
      {"CLOSEXCEPT", {Value("ALL")}, false},
      {"USIT", {Value("glm")}, false},
      {"RUNLOCKIT", {}, true},
      {"DBUNLOCK", {}, true},
      {"DBCLOSEAREA", {}, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.routine);
    qv::testing::TempDir dir;
    Workstation w{dir.path()};
    ASSERT_NO_FATAL_FAILURE(PendingChangeOnAFullDrive(w, 2, "changed", c.shared));
    // The user frees the drive, then retries.
    w.gui().SetAnswerSource([&w] {
      w.faults().FailWrite(0);
      w.gui().answers().Push(Choice(gui::Answer::Word::kRetry));
    });
    (void)rt::Call(w.session(), c.routine, c.args);

    const std::vector<std::string> errors = w.Transcript("ERROR");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "ERROR\tWrite error\tC:\\\\data\\\\glm.dbf\tretry");
    w.gui().SetAnswerSource(nullptr);
    ASSERT_TRUE(w.ws().CloseAll().ok());
    EXPECT_EQ(OnDisk(w), (std::vector<std::string>{"one", "changed"}));
  }
}

// Default: the change is dropped, the table closes and reads as before.
TEST(TableWritesTest, DefaultClosesWithWhatIsOnDisk) {
  qv::testing::TempDir dir;
  Workstation w{dir.path()};
  ASSERT_NO_FATAL_FAILURE(PendingChangeOnAFullDrive(w, 1, "lost", false));
  EXPECT_FALSE(CloseAreaReporting(w.ctx()));
  EXPECT_EQ(w.ws().Area(), nullptr);
  EXPECT_EQ(
      w.Transcript("ERROR"),
      (std::vector<std::string>{"ERROR\tWrite error\tC:\\\\data\\\\glm.dbf\tdefault\t(default)"}));
  w.faults().FailWrite(0);
  EXPECT_EQ(OnDisk(w), (std::vector<std::string>{"one", "two"}));
}

TEST(TableWritesTest, AFullDriveIsReportedAndTheTableKeepsItsRecords) {
  qv::testing::TempDir dir;
  FullDrive drive(dir.Sub("c"));
  Workstation w{dir.Sub("c")};
  MakeTable(w, "glm", {{"X", 'C', 200}}, {{Value("one")}, {Value("two")}});
  drive.Fill(w);
  SCOPED_TRACE(drive.mounted() ? "tmpfs" : "failing writes");
  ASSERT_NO_FATAL_FAILURE(OpenGlm(w, false));
  for (int i = 0; i < 40; ++i) {
    Result<bool> appended = w.ws().Area()->Append();
    ASSERT_TRUE(appended.ok() && *appended);
    ASSERT_TRUE(w.ws().Area()->Put("X", Value("new")).ok());
  }
  (void)rt::Call(w.session(), "DBCLOSEALL", {});

  const std::vector<std::string> errors = w.Transcript("ERROR");
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0].rfind("ERROR\tWrite error\tC:\\\\data\\\\glm.dbf\t", 0), 0u) << errors[0];
  EXPECT_EQ(errors[0].find(dir.path()), std::string::npos) << "never the host path";
  EXPECT_EQ(w.ws().Area(1), nullptr);
  w.faults().FailWrite(0);
  EXPECT_EQ(OnDisk(w), (std::vector<std::string>{"one", "two"}));
}

}  // namespace
}  // namespace qv::tables
