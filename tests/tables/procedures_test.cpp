// The routines as commands and data reach them: by name through the registry.
#include "tables/procedures.h"

#include <gtest/gtest.h>

#include "platform/runtime/procedures.h"
#include "platform/xbase/expr.h"
#include "platform/xbase/value_text.h"
#include "tables/record_locks.h"
#include "tables/tables_fixture.h"
#include "ui/work_area.h"

namespace qv::tables {
namespace {

using rt::Value;
using testing::MakeTable;
using testing::Workstation;

// dir is declared before w, so the folder exists when the Workstation is built from dir.path().
// SetUp puts inven (records A and B) in the company folder and an empty menuwin in the data
// folder.
class ProceduresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeTable(w, "1.co\\inven", {{"ITEM", 'C', 5}}, {{Value("A")}, {Value("B")}});
    MakeTable(w, "menuwin", {{"MW_ID", 'N', 3}});
  }
  // Evaluates xBase expression text against this workstation's host, so built-ins and registered
  // routines resolve as they would in a running program.
  Value Eval(const char* text) { return xb::EvalText(w.ctx().host(), text); }

  qv::testing::TempDir dir;
  Workstation w{dir.path()};
};

// Checks each name through the session registry; a failure message names the missing routine.
TEST_F(ProceduresTest, EveryRoutineIsRegistered) {
  for (const char* name : {"USIT",         "USIT_ERR",        "SELECTIT",    "CLOSEXCEPT",
                           "ALWAYS",       "CHKFILE",         "LOCKIT",      "LOCKITA",
                           "UNLOCKIT",     "RLOCKIT",         "RUNLOCKIT",   "SEEKIT",
                           "SOFTSEEKIT",   "IS_EXCL",         "IS_UPDATE",   "IS_DOC",
                           "IS_GLOBAL",    "IS_FREE",         "SETIT",       "RECLAIM",
                           "FILLIT",       "ERASEFL",         "MG",          "READIT",
                           "CHECKIT",      "CHECKDATA",       "GETIT",       "DBZAP",
                           "MALIAS",       "MGALIAS",         "MGD",         "CMFILTER",
                           "CMREFILTER",   "CMCLEAR",         "CMCLRFILTER", "CMSAVEFILTER",
                           "CMRESTFILTER", "CMDESTROYFILTER", "CMXKEYNO",    "CMKEYNO",
                           "ALIAS",        "SELECT",          "DBSELECTAREA"}) {
    EXPECT_TRUE(w.session().procedures().Contains(name)) << name;
  }
}

// ALIAS, SELECT and USED answer alike as expression built-ins and as
// routines called by name.
TEST_F(ProceduresTest, WorkAreaFunctionsAnswerAlikeBothWays) {
  // inven opens in area 1 and menuwin in area 2. DBSELECTAREA(5) then selects an empty area, so
  // ALIAS() gives "", SELECT() gives 5 and USED() gives false.
  ASSERT_TRUE(Eval("USIT('inven', XXCO)").logical());
  ASSERT_TRUE(Eval("USIT('menuwin')").logical());
  Eval("DBSELECTAREA(5)");
  struct Case {
    const char* name;
    std::vector<Value> args;
    const char* expression;
    Value expected;
  } cases[] = {
      {"ALIAS", {}, "ALIAS()", Value("")},
      {"ALIAS", {Value::Int(2)}, "ALIAS(2)", Value("MENUWIN")},
      {"ALIAS", {Value::Int(70000)}, "ALIAS(70000)", Value("")},
      {"SELECT", {}, "SELECT()", Value::Int(5)},
      {"SELECT", {Value(" inven ")}, "SELECT(' inven ')", Value::Int(1)},
      {"SELECT", {Value("NONE")}, "SELECT('NONE')", Value::Int(0)},
      {"SELECT", {Value::Int(2)}, "SELECT(2)", Value::Int(2)},
      {"USED", {}, "USED()", Value(false)},
  };
  for (Case& c : cases) {
    const Value called = rt::Call(w.session(), c.name, c.args);
    const Value evaluated = Eval(c.expression);
    // Compared as ValueText, so the direct call and the evaluated expression must both print
    // exactly like the expected value.
    EXPECT_EQ(xb::ValueText(called), xb::ValueText(c.expected)) << c.expression;
    EXPECT_EQ(xb::ValueText(evaluated), xb::ValueText(c.expected)) << c.expression;
  }
  Eval("DBSELECTAREA(1)");
  EXPECT_TRUE(rt::Call(w.session(), "USED", {}).logical());
  EXPECT_TRUE(Eval("USED()").logical());
}

TEST_F(ProceduresTest, ExpressionsCallTheRoutinesWithTheirDefaults) {
  // 'E' opens inven exclusively. CLOSEXCEPT() with no argument is expected to return "" and close
  // INVEN, while MENUWIN stays open.
  EXPECT_TRUE(Eval("USIT('inven', XXCO, 'E')").logical());
  EXPECT_TRUE(Eval("USIT('menuwin')").logical());
  EXPECT_EQ(Eval("FILLIT('ABC', 5)").str(), "ABC  ");
  EXPECT_TRUE(Eval("SELECTIT('inven')").logical());
  EXPECT_EQ(Eval("ALIAS()").str(), "INVEN");
  EXPECT_EQ(Eval("SELECT('MENUWIN')").num(), 2);
  Eval("DBSELECTAREA('MENUWIN')");
  EXPECT_EQ(w.ws().Alias(), "MENUWIN");
  Eval("DBSELECTAREA(1)");
  EXPECT_EQ(Eval("CMXKEYNO()").num(), 1);
  EXPECT_TRUE(Eval("GETIT(1, 2, 3, 4)").logical());
  EXPECT_EQ(Eval("CLOSEXCEPT()").str(), "");
  EXPECT_EQ(w.ws().AreaOf("INVEN"), 0);
  EXPECT_NE(w.ws().AreaOf("MENUWIN"), 0);
}

TEST_F(ProceduresTest, DialogsKeepTheWorkAreaThroughTheEngineRoutines) {
  ASSERT_TRUE(Eval("USIT('inven', XXCO)").logical());
  // The keeper remembers INVEN. Opening menuwin selects it, and Restore must reselect INVEN
  // through the same engine routines.
  ui::WorkAreaKeeper keeper(w.session());
  EXPECT_EQ(keeper.alias(), "INVEN");
  ASSERT_TRUE(Eval("USIT('menuwin')").logical());
  keeper.Restore();
  EXPECT_EQ(w.ws().Alias(), "INVEN");
}

TEST_F(ProceduresTest, ZapEmptiesAnExclusiveTable) {
  // DBZAP is tried on a table opened exclusively; the record count afterwards must be 0.
  ASSERT_TRUE(Eval("USIT('inven', XXCO, 'E')").logical());
  EXPECT_TRUE(Eval("DBZAP()").logical());
  EXPECT_EQ(*w.ws().Area()->RecCount(), 0u);
}

TEST_F(ProceduresTest, RecordLockWaitsAndNoEndsTheWait) {
  // A second workstation on the same folder holds the lock on inven's record 1. RESOURCE names the
  // table that appears in the lock notes.
  Workstation other(dir.path(), "2");
  ASSERT_TRUE(Eval("USIT('inven', XXCO)").logical());
  rdd::UseArgs use;
  use.file = "1.co\\inven";
  ASSERT_TRUE(other.ws().Use(use).ok());
  ASSERT_TRUE(*other.ws().Area()->RLock());
  w.session().Assign("RESOURCE", Value("INVEN"));

  // The fake sleeper passes the running pause count to this hook. Unlocking at pause 4 makes
  // RLockIt succeed after exactly four waits, each logged as a NOTE.
  w.OnPause([&](int pauses) {
    if (pauses == 4) (void)other.ws().Area()->Unlock();
  });
  EXPECT_TRUE(RLockIt(w.ctx()));
  EXPECT_EQ(w.Transcript("NOTE").size(), 4u);
  EXPECT_NE(w.Transcript("NOTE")[0].find("Temporarily Locked: INVEN\t1"), std::string::npos);
  EXPECT_TRUE(RUnlockIt(w.ctx()));

  // Second round: the lock stays and there is no pause hook. The queued "N" answers the
  // continue-waiting question, so RLockIt gives up and returns false after one MSG.
  ASSERT_TRUE(*other.ws().Area()->RLock());
  w.OnPause(nullptr);
  w.AnswerMsg("N");
  EXPECT_FALSE(RLockIt(w.ctx())) << "No ends the wait";
  ASSERT_EQ(w.msgs().size(), 1u);
  EXPECT_EQ(w.msgs()[0].text, "Locked for more than21 seconds...continue waiting?");
}

}  // namespace
}  // namespace qv::tables
