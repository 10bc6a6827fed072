/*
 * These tests cover saving and restoring the open work areas. ScrSave, or SCRSAVE called by name,
 * pushes one level: it raises NSCRSTACK and appends one row to the public array ASCRSEL for each
 * open table. The row records the alias, record number, filter, order bags as upper-case Windows
 * paths, the current order, a semaphore flag and a workstation suffix. ScrRestore reopens the rows
 * of the newest level, puts back each area's state and the alias that was current, and then drops
 * those rows. Rows of all levels sit one after another in ASCRSEL, so a nested save adds rows and
 * does not replace them.
 */
#include "tables/work_area_state.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "company/procedures.h"
#include "platform/rdd/orders.h"
#include "platform/runtime/procedures.h"
#include "platform/runtime/text.h"
#include "tables/filters.h"
#include "tables/standard_tables.h"
#include "tables/tables_fixture.h"
#include "tables/usit.h"

namespace qv::company {
namespace {

using rt::Value;
using tables::ScrRestore;
using tables::ScrSave;
using tables::Usit;
using tables::testing::MakeBag;
using tables::testing::MakeTable;
using tables::testing::Workstation;

// The fixture registers the company procedures so SCRSAVE and SCRRESTORE can be called by name. It
// makes a company table, the menuwin standard table, inven with four records and two bags on the
// same key, the per-workstation tftemm1 and glm.
class WorkAreaStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCompanyProcedures(w.ctx());
    MakeTable(w, "1.co\\company", {{"MSCO", 'C', 3}}, {{Value("001")}});
    MakeTable(w, "menuwin", {{"MW_ID", 'N', 3}});
    MakeTable(w, "1.co\\inven", {{"ITEM", 'C', 5}},
              {{Value("C")}, {Value("A")}, {Value("B")}, {Value("D")}});
    MakeBag(w, "1.co\\inven", "1.co\\inven", "ITEM");
    MakeBag(w, "1.co\\inven", "1.co\\invendt", "ITEM");
    MakeTable(w, "tftemm1", {{"X", 'C', 2}}, {{Value("x1")}, {Value("x2")}});
    MakeTable(w, "glm", {{"X", 'C', 2}}, {{Value("g1")}, {Value("g2")}});
  }
  // Rows reads ASCRSEL afresh on each call, so it always reflects the latest save or restore.
  std::vector<Value> Row(size_t i) { return Rows()[i].array()->items; }
  const std::vector<Value>& Rows() { return w.session().Find("ASCRSEL")->array()->items; }
  // The current number of saved levels.
  int Level() { return static_cast<int>(w.session().Find("NSCRSTACK")->num()); }

  qv::testing::TempDir dir;
  // The workstation's number is "1", which is the suffix that turns tftemm into tftemm1. It uses
  // dir's path, so dir must stay declared before it.
  Workstation w{dir.path(), "1", true};
};

TEST_F(WorkAreaStateTest, SavesEveryElementOfARow) {
  ASSERT_TRUE(Usit(w.ctx(), "company", Value("1.co\\")));
  ASSERT_TRUE(
      Usit(w.ctx(), "inven", Value("1.co\\"), {Value("inven"), Value("invendt"), Value("L")}));
  tables::CmFilter(w.ctx(), "ITEM <> 'D'");
  ASSERT_TRUE(w.ws().Area()->GoTo(3).ok());
  ASSERT_TRUE(rdd::SetFocus(*w.ws().Area(), 2).ok());
  // The "1" argument opens the per-workstation table for this workstation.
  ASSERT_TRUE(Usit(w.ctx(), "tftemm", Value("1"), {Value("E")}));
  // Selecting inven last makes it the alias the save records as current.
  ASSERT_TRUE(tables::SelectIt(w.ctx(), "inven"));

  EXPECT_TRUE(ScrSave(w.ctx()));
  EXPECT_EQ(Level(), 1);
  // One row per open table, in the order the tables were opened: company, inven, tftemm.
  ASSERT_EQ(Rows().size(), 3u);
  const std::vector<Value> inven = Row(1);
  EXPECT_EQ(inven[0].str(), "");
  EXPECT_EQ(inven[1].str(), "INVEN");
  EXPECT_EQ(inven[2].num(), 3);
  EXPECT_EQ(inven[3].str(), "ITEM <> 'D'");
  EXPECT_EQ(inven[4].str(), "C:\\DATA\\1.CO\\INVEN.CDX");
  EXPECT_EQ(inven[5].str(), "C:\\DATA\\1.CO\\INVENDT.CDX");
  EXPECT_EQ(inven[6].str(), "");
  // The current order is saved as text, not as a number.
  EXPECT_EQ(inven[9].str(), "2");
  EXPECT_EQ(inven[10].str(), "E") << "its semaphore INVEN.1 exists";
  EXPECT_EQ(inven[11].str(), "");
  EXPECT_EQ(inven[12].str(), "INVEN");
  EXPECT_EQ(inven[13].num(), 1);
  const std::vector<Value> tftemm = Row(2);
  EXPECT_EQ(tftemm[1].str(), "TFTEMM");
  EXPECT_EQ(tftemm[10].str(), "");
  EXPECT_EQ(tftemm[11].str(), "1") << "the workstation suffix of a data-folder table";
  EXPECT_EQ(w.ws().Alias(), "INVEN");
}

// Tables are opened in a known order, and the area numbers of company and menuwin are noted, so
// the placement after the restore can be checked against them.
TEST_F(WorkAreaStateTest, RestoreReopensByTheConventions) {
  ASSERT_TRUE(Usit(w.ctx(), "company", Value("1.co\\")));
  ASSERT_TRUE(Usit(w.ctx(), "menuwin"));
  ASSERT_TRUE(
      Usit(w.ctx(), "inven", Value("1.co\\"), {Value("inven"), Value("invendt"), Value("L")}));
  tables::CmFilter(w.ctx(), "ITEM <> 'D'");
  ASSERT_TRUE(w.ws().Area()->GoTo(3).ok());
  ASSERT_TRUE(rdd::SetFocus(*w.ws().Area(), 2).ok());
  ASSERT_TRUE(Usit(w.ctx(), "tftemm", Value("1")));
  ASSERT_TRUE(Usit(w.ctx(), "glm"));
  ASSERT_TRUE(w.ws().Area()->GoTo(2).ok());
  const int company_area = w.ws().AreaOf("COMPANY");
  const int menuwin_area = w.ws().AreaOf("MENUWIN");
  ASSERT_TRUE(tables::SelectIt(w.ctx(), "tftemm"));

  ASSERT_TRUE(rt::Call(w.session(), "SCRSAVE", {}).logical());
  // Everything is closed and only company is reopened before the restore, so the restore has to
  // rebuild the rest while one area is already taken.
  tables::CloseExcept(w.ctx(), "ALL");
  ASSERT_TRUE(Usit(w.ctx(), "company", Value("1.co\\")));
  ASSERT_TRUE(rt::Call(w.session(), "SCRRESTORE", {}).logical());

  EXPECT_EQ(Level(), 0);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(w.ws().AreaOf("MENUWIN"), 0) << "standard tables are not reopened";
  // Reopened tables take the lowest free areas in saved order: the company
  // table stays where it was and, menuwin not coming back, the rest move up.
  EXPECT_EQ(w.ws().AreaOf("COMPANY"), company_area);
  // For example, with company in area 1 and menuwin in area 2, inven comes back in 2, tftemm in 3
  // and glm in 4.
  EXPECT_EQ(w.ws().AreaOf("INVEN"), menuwin_area);
  EXPECT_EQ(w.ws().AreaOf("TFTEMM"), menuwin_area + 1);
  EXPECT_EQ(w.ws().AreaOf("GLM"), menuwin_area + 2);

  rdd::WorkArea* inven = w.ws().Area(w.ws().AreaOf("INVEN"));
  ASSERT_NE(inven, nullptr);
  EXPECT_TRUE(inven->table().exclusive()) << "a table with a semaphore comes back exclusive";
  EXPECT_EQ(inven->RecNo(), 3u);
  EXPECT_EQ(inven->FilterText(), "ITEM <> 'D'");
  // Order 2 means the invendt bag is current, because both bags index ITEM and differ only by
  // name.
  EXPECT_EQ(rdd::IndexOrd(*inven), 2);
  EXPECT_NE(rdd::OrderBagName(*inven, 2).find("INVENDT.CDX"), std::string::npos);

  rdd::WorkArea* tftemm = w.ws().Area(w.ws().AreaOf("TFTEMM"));
  ASSERT_NE(tftemm, nullptr);
  EXPECT_TRUE(tftemm->table().exclusive()) << "a per-workstation table comes back exclusive";
  EXPECT_NE(tftemm->table().path().find("tftemm1"), std::string::npos);

  rdd::WorkArea* glm = w.ws().Area(w.ws().AreaOf("GLM"));
  ASSERT_NE(glm, nullptr);
  EXPECT_FALSE(glm->table().exclusive());
  EXPECT_EQ(glm->RecNo(), 2u);
  EXPECT_EQ(w.ws().Alias(), "TFTEMM") << "the alias current at the save";
}

// The first save holds one row (glm) and the second holds two (glm, tftemm), for three rows in
// all. The first restore drops only the newest two, and with both tables still open nothing
// closes. After everything is closed, the last restore reopens only glm.
TEST_F(WorkAreaStateTest, SavesNestAndRestoreOnlyTheNewestLevel) {
  ASSERT_TRUE(Usit(w.ctx(), "glm"));
  ScrSave(w.ctx());
  ASSERT_TRUE(Usit(w.ctx(), "tftemm", Value("1")));
  ScrSave(w.ctx());
  EXPECT_EQ(Level(), 2);
  EXPECT_EQ(Rows().size(), 3u);
  ScrRestore(w.ctx());
  EXPECT_EQ(Level(), 1);
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_NE(w.ws().AreaOf("GLM"), 0);
  EXPECT_NE(w.ws().AreaOf("TFTEMM"), 0);
  tables::CloseExcept(w.ctx(), "ALL");
  ScrRestore(w.ctx());
  EXPECT_EQ(Level(), 0);
  EXPECT_NE(w.ws().AreaOf("GLM"), 0);
  EXPECT_EQ(w.ws().AreaOf("TFTEMM"), 0);
}

// CHNUM and DRAWER pick the numbered variants ckj4 and cr2. The number follows the company folder
// in Usit's path argument, and the restore must add it again to find the right file.
TEST_F(WorkAreaStateTest, NumberedCheckJournalAndDrawerTablesComeBackByTheirNumbers) {
  w.session().DeclarePublic("CHNUM") = Value("4");
  w.session().DeclarePublic("DRAWER") = Value("2");
  MakeTable(w, "1.co\\ckj4", {{"X", 'C', 2}}, {{Value("k1")}, {Value("k2")}});
  MakeTable(w, "1.co\\cr2", {{"AMT", 'C', 2}}, {{Value("c2")}, {Value("c1")}});
  MakeBag(w, "1.co\\cr2", "1.co\\cr2", "AMT");
  ASSERT_TRUE(Usit(w.ctx(), "ckj", Value("1.co\\4"), {Value("E")}));
  ASSERT_TRUE(w.ws().Area()->GoTo(2).ok());
  ASSERT_TRUE(Usit(w.ctx(), "cr", Value("1.co\\2"), {Value("cr")}));
  ASSERT_TRUE(w.ws().Area()->GoTo(1).ok());

  ASSERT_TRUE(ScrSave(w.ctx()));
  EXPECT_EQ(Row(0)[10].str(), "E") << "CKJ4.1 is looked for under the number";
  // cr was opened without the "E" option, so it has no semaphore flag and later comes back shared.
  EXPECT_EQ(Row(1)[10].str(), "");
  tables::CloseExcept(w.ctx(), "ALL");
  ASSERT_TRUE(ScrRestore(w.ctx()));

  rdd::WorkArea* ckj = w.ws().Area(w.ws().AreaOf("CKJ"));
  ASSERT_NE(ckj, nullptr);
  EXPECT_NE(ckj->table().path().find("ckj4"), std::string::npos);
  EXPECT_TRUE(ckj->table().exclusive());
  EXPECT_EQ(ckj->RecNo(), 2u);
  rdd::WorkArea* cr = w.ws().Area(w.ws().AreaOf("CR"));
  ASSERT_NE(cr, nullptr);
  EXPECT_NE(cr->table().path().find("cr2"), std::string::npos);
  EXPECT_FALSE(cr->table().exclusive());
  EXPECT_NE(rdd::OrderBagName(*cr, 1).find("CR2.CDX"), std::string::npos);
  EXPECT_EQ(cr->RecNo(), 1u);
  EXPECT_EQ(w.ws().Alias(), "CR") << "the alias current at the save";
}

// A drive mapped at the host's root: bags are saved under their Windows
// paths and come back with the table.
TEST(WorkAreaStateOnRootDrive, BagsAreSavedAsWindowsPathsAndReopen) {
  qv::testing::TempDir dir;
  // The extra "/" maps a drive at the host's root, so saved paths carry the whole host directory.
  Workstation w{dir.path(), "1", true, "/"};
  RegisterCompanyProcedures(w.ctx());
  MakeTable(w, "1.co\\company", {{"MSCO", 'C', 3}}, {{Value("001")}});
  MakeTable(w, "1.co\\inven", {{"ITEM", 'C', 5}}, {{Value("C")}, {Value("A")}, {Value("B")}});
  MakeBag(w, "1.co\\inven", "1.co\\inven", "ITEM");
  MakeBag(w, "1.co\\inven", "1.co\\invendt", "ITEM");
  ASSERT_TRUE(Usit(w.ctx(), "company", Value("1.co\\")));
  ASSERT_TRUE(
      Usit(w.ctx(), "inven", Value("1.co\\"), {Value("inven"), Value("invendt"), Value("L")}));
  ASSERT_TRUE(rdd::SetFocus(*w.ws().Area(), 2).ok());

  ASSERT_TRUE(ScrSave(w.ctx()));
  const std::vector<Value> inven = w.session().Find("ASCRSEL")->array()->items[1].array()->items;
  // The expected bag path is C: followed by the host path in backslashes and upper case; a
  // temporary folder /tmp/x would give C:\TMP\X\DATA\1.CO\INVENDT.CDX.
  std::string bag = "C:" + dir.path() + "/data/1.co/invendt.cdx";
  std::replace(bag.begin(), bag.end(), '/', '\\');
  EXPECT_EQ(inven[5].str(), rt::Upper(bag));
  ASSERT_TRUE(ScrRestore(w.ctx()));
  rdd::WorkArea* area = w.ws().Area(w.ws().AreaOf("INVEN"));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(rdd::IndexOrd(*area), 2);
  EXPECT_NE(rt::Upper(rdd::OrderBagName(*area, 2)).find("INVENDT.CDX"), std::string::npos);
}

}  // namespace
}  // namespace qv::company
