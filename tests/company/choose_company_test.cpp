// SETCOMPANY: a company the data folder holds becomes current; one that it
// does not hold is told in one information box and changes nothing.
#include "company/choose_company.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "company/procedures.h"
#include "platform/runtime/procedures.h"
#include "tables/tables_fixture.h"
#include "tables/usit.h"

namespace qv::company {
namespace {

using rt::Value;
using tables::testing::MakeTable;
using tables::testing::Workstation;

// Two company folders are prepared, 1.co with codes "001" and 2.co with "002", and only 1.co has
// readit. The session variables point at 1.co, and both of its tables are opened before each test.
class ChooseCompanyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCompanyProcedures(w.ctx());
    MakeTable(w, "1.co\\company", {{"MSCO", 'C', 3}}, {{Value("001")}});
    MakeTable(w, "1.co\\readit", {{"X", 'C', 1}});
    ASSERT_TRUE(std::filesystem::create_directories(w.Host("data/2.co")));
    MakeTable(w, "2.co\\company", {{"MSCO", 'C', 3}}, {{Value("002")}});
    for (const char* name : {"XXVCOID", "XXCO", "XXVCO"}) w.session().DeclarePublic(name);
    w.session().Assign("XXVCOID", Value("1"));
    w.session().Assign("XXCO", Value("1.co\\"));
    w.session().Assign("XXVCO", Value("1.co\\"));
    ASSERT_TRUE(tables::Usit(w.ctx(), "company", Value("1.co\\")));
    ASSERT_TRUE(tables::Usit(w.ctx(), "readit", Value("1.co\\")));
  }
  // Assumes the variable exists and holds a string.
  std::string Var(const char* name) { return w.session().Find(name)->str(); }

  qv::testing::TempDir dir;
  Workstation w{dir.path()};
};

TEST_F(ChooseCompanyTest, AFolderWithoutTheCompanySaysSoOnceAndKeepsTheCurrentOne) {
  // None of these codes names a company folder that the data holds. Each must add exactly one
  // message and leave everything as it was.
  for (const char* code : {"9  ", " 3", "1.c"}) {
    SCOPED_TRACE(code);
    const size_t before = w.msgs().size();
    EXPECT_FALSE(rt::Call(w.session(), "SETCOMPANY", {Value(code)}).logical());
    // Exactly one message, so a repeated or nested notice would fail here.
    ASSERT_EQ(w.msgs().size(), before + 1);
    EXPECT_EQ(w.msgs().back().mode, "F") << "an information box";
    EXPECT_NE(w.msgs().back().text.find("holds no company"), std::string::npos);
    EXPECT_EQ(Var("XXVCOID"), "1");
    EXPECT_EQ(Var("XXCO"), "1.co\\");
    EXPECT_EQ(Var("XXVCO"), "1.co\\");
    EXPECT_NE(w.ws().AreaOf("COMPANY"), 0) << "the current company's tables stay open";
    EXPECT_NE(w.ws().AreaOf("READIT"), 0);
  }
}

TEST_F(ChooseCompanyTest, ACompanyTheFolderHoldsBecomesCurrent) {
  // The trailing blanks are trimmed: "2  " becomes the id "2" and the folder "2.co\\".
  EXPECT_TRUE(rt::Call(w.session(), "SETCOMPANY", {Value("2  ")}).logical());
  EXPECT_TRUE(w.msgs().empty());
  EXPECT_EQ(Var("XXVCOID"), "2");
  EXPECT_EQ(Var("XXCO"), "2.co\\");
  EXPECT_EQ(Var("XXVCO"), "2.co\\");
  // Both of the old company's tables are closed, readit as well as company.
  EXPECT_EQ(w.ws().AreaOf("COMPANY"), 0) << "closed, for ALWAYS to open the new one";
  EXPECT_EQ(w.ws().AreaOf("READIT"), 0);
}

}  // namespace
}  // namespace qv::company
