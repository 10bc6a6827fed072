// The re-index on a company set up from the built media and filled with
// live and deleted records: what each mode packs, every bag rebuilt with the
// dictionary's key (checked against the records tag by tag), the FIELD(
// key, numbered variants, a table held elsewhere, the meter's Cancel, the
// selection dialog's Cancel (it offers no Copy or Append), and the line the
// message bar keeps saying what the run did.
#include "company/reindex.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "company/file_select.h"
#include "company_fixture.h"
#include "platform/rdd/cdx_order_bag.h"
#include "platform/rdd/table.h"
#include "platform/rdd/workspace.h"
#include "platform/runtime/procedures.h"

namespace qv::company {
namespace {

using testing::CompanyFixture;
using testing::ReadTable;
using testing::Record;
namespace fs_ = std::filesystem;

constexpr char kCo[] = "2.co";

// One dictionary row as the checks need it.
struct DictRow {
  std::string file, cls, bag, key, condition;
  bool company = false, loop = false;
};

std::string Trim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::vector<DictRow> Dictionary(const CompanyFixture& f) {
  std::vector<DictRow> rows;
  for (const Record& r : ReadTable(f.Data("filedict.dbf"))) {
    rows.push_back(DictRow{Trim(r.Text("FDFILE")), r.Text("FDBACKUP"), Trim(r.Text("FDINDEX")),
                           Trim(r.Text("FDFIELD")), Trim(r.Text("FDFOR")), r.Text("FDCODEP") == "Y",
                           r.Text("FDLOOP") == "Y"});
  }
  return rows;
}

// The tables a test fills: live and deleted records in each.
const char* const kFilled[] = {"glm", "clm", "inv", "inven", "costctr", "types", "cr"};

class ReindexTest : public ::testing::Test {
 public:
  void SetUp() override {
    f.SetUpCompany("2", rt::Date::FromYmd(2026, 3, 15));
    for (const char* t : kFilled) testing::AppendGenerated(Table(t), 40, true, 7);
    fs_::copy_file(Table("cr"), Table("cr_0"));
    fs_::copy_file(Table("cr"), Table("cr_3"));
  }
  std::string Table(const std::string& name) {
    return f.Data(std::string(kCo) + "/" + name + ".dbf");
  }
  std::string Bag(const std::string& name) {
    return f.Data(std::string(kCo) + "/" + name + ".cdx");
  }
  bool Packed(const std::string& name) {
    for (const Record& r : ReadTable(Table(name))) {
      if (r.deleted) return false;
    }
    return true;
  }
  std::vector<std::string> PackedOnes() {
    std::vector<std::string> out;
    for (const char* t : kFilled) {
      if (Packed(t)) out.push_back(t);
    }
    return out;
  }
  // 1-based positions in the selection list of these tables' first rows.
  std::string SelectItems(const std::vector<std::string>& names) {
    std::string out;
    int n = 0;
    for (const DictRow& r : Dictionary(f)) {
      if ((r.cls != "M" && r.cls != "Y") || r.bag.empty()) continue;
      ++n;
      for (const std::string& name : names) {
        if (r.file == name) out += (out.empty() ? "" : ",") + std::to_string(n);
      }
    }
    return out;
  }
  void Answer(const std::string& answer) {
    f.script().answers().Push(gui::ParseAnswer(answer).value());
  }

  CompanyFixture f;
};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Every bag of the table's rows holds one tag named after it, with the
// dictionary's key (FIELD( keys are checked on their own), and agrees with
// the records key by key, as a fresh build would.
void ExpectBagsRebuilt(ReindexTest& t, CompanyFixture& f, const std::string& table,
                       const std::string& suffix = "") {
  auto env = fs::NewHostEnv();
  for (const DictRow& r : Dictionary(f)) {
    if (r.file != table || r.bag.empty()) continue;
    SCOPED_TRACE(r.bag + suffix);
    const std::string bag = t.Bag(r.bag + suffix);
    const auto tags = testing::BagTags(bag);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].first, Upper(r.bag + suffix));
    if (Upper(r.key).find("FIELD(") == std::string::npos) {
      EXPECT_EQ(tags[0].second, r.key);
    }
    rdd::TableOpenOptions options;
    options.read_only = true;
    auto opened = rdd::Table::Open(*env, t.Table(table + suffix), options);
    ASSERT_TRUE(opened.ok());
    auto cdx = rdd::OpenCdxBag(*env, bag, **opened, fs::ShareMode::kShared, true);
    ASSERT_TRUE(cdx.ok()) << cdx.status().ToString();
    std::vector<std::string> faults;
    ASSERT_TRUE((*cdx)->Check(**opened, &faults, nullptr).ok());
    EXPECT_TRUE(faults.empty()) << faults.front();
  }
  EXPECT_TRUE(testing::CheckFaults(t.Table(table + suffix)).empty());
}

TEST_F(ReindexTest, AllDataFilesArePackedAndEveryBagRebuilt) {
  size_t live_glm = 0;
  for (const Record& r : ReadTable(Table("glm"))) live_glm += r.deleted ? 0 : 1;
  f.Reindex("Y");
  EXPECT_EQ(PackedOnes(), std::vector<std::string>(std::begin(kFilled), std::end(kFilled)));
  EXPECT_EQ(ReadTable(Table("glm")).size(), live_glm);
  for (const char* t : kFilled) ExpectBagsRebuilt(*this, f, t);
  ExpectBagsRebuilt(*this, f, "cr", "_0");
  ExpectBagsRebuilt(*this, f, "cr", "_3");
  EXPECT_TRUE(Packed("cr_0") && Packed("cr_3")) << "numbered variants are packed too";
  EXPECT_TRUE(testing::HasStructuralBag(Table("glm")));
  // The condition of a dictionary row goes with its bag.
  EXPECT_EQ(testing::BagTags(Bag("invcons"))[0].second, "in_keyd");
  // FIELD(2) is completed with the table's second field.
  EXPECT_EQ(testing::BagTags(Bag("costctr"))[0].second, "CC_CODE+CC_DESC");
  // A product table of the data folder gets its bag there.
  EXPECT_EQ(testing::BagTags(f.Data("terms.cdx"))[0].second, "id");
  EXPECT_TRUE(testing::CheckFaults(f.Data("terms.dbf")).empty());
  // The message bar keeps saying what the run did.
  ASSERT_FALSE(f.Lines("STATUS").empty());
  const std::string done = f.Lines("STATUS").back();
  EXPECT_EQ(done.rfind("STATUS\tRe-indexed: ", 0), 0u) << done;
  EXPECT_NE(done.find(" index bags rebuilt"), std::string::npos) << done;
  EXPECT_EQ(done.find("not re-indexed"), std::string::npos) << done;
  // The work list is a scratch table: gone when the command ends.
  EXPECT_FALSE(std::filesystem::exists(f.Data("tftemm1.dbf")));
  EXPECT_NE(f.ctx().workspace().AreaOf("COMPANY"), 0) << "the standard tables are reopened";
  EXPECT_EQ(f.ctx().workspace().AreaOf("PACK_6"), 0);
}

TEST_F(ReindexTest, EachModeChoosesItsTables) {
  struct Case {
    std::string mode;
    std::vector<std::string> answers;
    std::vector<std::string> packed;
  };
  const std::vector<std::string> all(std::begin(kFilled), std::end(kFilled));
  const std::vector<Case> cases = {
      {"X", {"yes"}, all},
      {"X", {"no"}, {}},  // then the list, closed by default: cancelled
      {"H", {}, {"glm", "clm", "inv", "inven", "cr"}},
      {"N", {"select " + SelectItems({"glm", "costctr"}), "ok"}, {"glm", "costctr"}},
      {"N", {"select " + SelectItems({"glm"}), "cancel"}, {}},
      {"N", {"button 105", "ok"}, {"glm", "clm", "inv", "inven", "costctr", "types", "cr"}},
      {"I", {}, {}},
      {"Q", {}, {}},
  };
  const std::string base = f.dir.Sub("base");
  fs_::copy(f.Data(kCo), base, fs_::copy_options::recursive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode + (c.answers.empty() ? "" : " " + c.answers.back()));
    fs_::remove_all(f.Data(kCo));
    fs_::copy(base, f.Data(kCo), fs_::copy_options::recursive);
    for (const std::string& a : c.answers) Answer(a);
    f.Reindex(c.mode);
    EXPECT_EQ(PackedOnes(), c.packed);
    EXPECT_TRUE(f.script().answers().empty()) << "every answer was taken";
    if (c.mode == "H") {
      EXPECT_EQ(f.session().Find("ALLFLAG")->str(), "Y");
      EXPECT_EQ(testing::BagTags(Bag("invd")),
                (std::vector<std::pair<std::string, std::string>>{{"INVD", "upper(in_desc)"}}));
      EXPECT_FALSE(fs_::exists(Bag("invcons"))) << "rows of class I are not in this list";
    }
  }
  EXPECT_EQ(f.ctx().workspace().AreaOf("MS"), 0) << "the last case closed everything";
}

// No source company can be chosen, so the list offers no Copy From or
// Append From that would close it and change nothing.
TEST_F(ReindexTest, TheSelectionDialogOffersNoCopyOrAppend) {
  auto result = std::make_shared<std::string>();
  auto picked = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<gui::Dialog> dialog = NewSelectDialog(f.ctx(), {"glm"}, result, picked);
  ASSERT_NE(dialog, nullptr);
  std::vector<int> buttons;
  for (const gui::Control& c : dialog->controls()) {
    if (c.kind == gui::ControlKind::kButton) buttons.push_back(c.id);
  }
  EXPECT_EQ(buttons, (std::vector<int>{1, 102, 105, 2}));
}

TEST_F(ReindexTest, LockFilesChooseEveryTableWhoseNameBeginsWithThem) {
  qv::testing::WriteHostFile(f.Data(std::string(kCo) + "/INV.01"), "");
  auto files = rt::Value::Array({rt::Value::Array({rt::Value("INV.01"), rt::Value::Int(0)})});
  f.session().DeclarePublic("LOCKFLS") = files;
  f.session().DeclarePublic("NUMLFLS") = rt::Value::Int(1);
  f.Reindex("A");
  EXPECT_EQ(PackedOnes(), (std::vector<std::string>{"inv", "inven"}));
  EXPECT_FALSE(fs_::exists(f.Data(std::string(kCo) + "/INV.01"))) << "its semaphore is erased";
  ExpectBagsRebuilt(*this, f, "inven");
}

TEST_F(ReindexTest, ModeIOnlyTellsAndRestoresTheWorkAreas) {
  rt::Call(f.session(), "USIT", {rt::Value("glm"), rt::Value("2.co\\")});
  f.Reindex("I");
  EXPECT_TRUE(PackedOnes().empty());
  EXPECT_NE(f.ctx().workspace().AreaOf("GLM"), 0) << "the saved work areas come back";
  const auto boxes = f.Lines("MESSAGE");
  EXPECT_NE(boxes.back().find("Allflag=I Should not be used anywhere"), std::string::npos);
}

TEST_F(ReindexTest, ATableHeldElsewhereIsSkippedWithAWarning) {
  auto env = fs::NewHostEnv();
  rdd::Workspace other(*env);
  rdd::UseArgs use;
  use.file = Table("glm");
  ASSERT_TRUE(other.Use(use).ok());  // another workstation has it open
  f.Reindex("Y");
  EXPECT_FALSE(Packed("glm"));
  EXPECT_TRUE(Packed("clm") && Packed("inv") && Packed("cr")) << "the run goes on";
  bool warned = false;
  for (const std::string& line : f.Lines("MESSAGE")) {
    warned = warned || line.find("Warning...glm not reindexed.") != std::string::npos;
  }
  EXPECT_TRUE(warned);
  EXPECT_FALSE(fs_::exists(f.Data(std::string(kCo) + "/GLM.1"))) << "its semaphore is released";
  ASSERT_FALSE(f.Lines("STATUS").empty());
  const std::string done = f.Lines("STATUS").back();
  EXPECT_EQ(done.rfind("STATUS\tRe-indexed: ", 0), 0u) << done;
  EXPECT_NE(done.find(", 1 not re-indexed"), std::string::npos) << done;
}

TEST_F(ReindexTest, TheMetersCancelStopsOneBagAndTheRunGoesOn) {
  f.Reindex("Y");
  testing::AppendGenerated(Table("glm"), 200, false, 9);
  const std::string before = qv::testing::ReadHostFile(Bag("glmdesc"));
  Answer("select " + SelectItems({"glm", "costctr"}));
  Answer("ok");
  // glm's first bag moves the meter every 10 records; the press comes
  // during its second bag, glmdesc.
  const int first_bag_steps = static_cast<int>(ReadTable(Table("glm")).size() / 10);
  f.script().PressCancelAfter(first_bag_steps + 2);
  f.Reindex("N");
  EXPECT_TRUE(qv::testing::ReadHostFile(Bag("glmdesc")) == before)
      << "the cancelled bag is as it was";
  EXPECT_FALSE(fs_::exists(Bag("glmdesc") + rdd::kBagNewSuffix));
  EXPECT_TRUE(testing::CheckFaults(Table("glm")).empty()) << "its first bag was built";
  EXPECT_TRUE(Packed("costctr")) << "the run goes on with the next table";
  ExpectBagsRebuilt(*this, f, "costctr");
  std::vector<std::string> ends;
  for (const std::string& line : f.Lines("METER_END")) ends.push_back(line.substr(10));
  ASSERT_GE(ends.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(ends.end() - 3, ends.end()),
            (std::vector<std::string>{"done", "cancelled", "done"}));
}

TEST_F(ReindexTest, PrintStructuresOfThePickedTables) {
  // The workstation registers every routine as the program does; a lost
  // registration would print nothing and must not pass unnoticed.
  ASSERT_TRUE(f.session().procedures().Contains("PRINTSTRU"))
      << "the structure report is not registered";
  Answer("select " + SelectItems({"glm", "costctr"}));
  Answer("button 102");
  f.Reindex("N");
  EXPECT_TRUE(PackedOnes().empty()) << "printing changes no table";
  std::string all;
  for (const std::string& line : f.Lines()) all += line + "\n";
  EXPECT_NE(all.find("Printing Structure for Chart of Accounts"), std::string::npos);
  EXPECT_NE(all.find("Printing Structure for Cost Centers"), std::string::npos);
  EXPECT_NE(all.find("STRUCTURE for database 2.co\\\\glm:   Chart of Accounts"), std::string::npos)
      << "the title names the company's table and its description";
  EXPECT_EQ(f.Lines("STATUS").back(), "STATUS\tStructures printed: 2 tables");
}

TEST(ReindexKeys, FieldKeysAndVariantNames) {
  const std::pair<const char*, const char*> keys[] = {
      {"CC_CODE+FIELD(2)", "CC_CODE+CC_DESC"},
      {"cc_code+field(2)+x", "cc_code+CC_DESC"},  // the rest of the key is dropped
      {"upper(msdesc)", "upper(msdesc)"},
  };
  for (const auto& [key, want] : keys) EXPECT_EQ(CompleteFieldKey(key, "CC_DESC"), want) << key;
  EXPECT_EQ(VariantName("2.co\\cr", true, 3), "2.co\\cr_3");
  EXPECT_EQ(VariantName("ckj", false, 0), "ckj0");
}

}  // namespace
}  // namespace qv::company
