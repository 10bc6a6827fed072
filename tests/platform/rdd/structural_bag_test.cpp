// A tag created in the bag named after its table makes that bag the
// structural one: the header is marked, so every later open (ours or another
// runtime's) opens the bag with the table and keeps its tags current.
#include <gtest/gtest.h>

#include <filesystem>

#include "rdd_test_util.h"

namespace qv::rdd {
namespace {

class StructuralBagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = fs::NewHostEnv();
    path_ = dir_.path() + "/glm.dbf";
    ASSERT_TRUE(Table::Create(*env_, path_, {{"CODE", 'C', 6, 0}}, false, testutil::kToday).ok());
  }

  // Opens the table in a fresh workspace, appends code, builds tag CODE in
  // bag (a file name beside the table) and closes again.
  void CreateTag(bool exclusive, const std::string& bag, const std::string& code) {
    Workspace ws(*env_);
    ASSERT_TRUE(ws.Use({path_, "", false, !exclusive, false}).ok());
    WorkArea& area = *ws.Area();
    if (!exclusive) {
      ASSERT_TRUE(*area.FLock());
    }
    ASSERT_TRUE(*area.Append());
    ASSERT_TRUE(area.Put("CODE", rt::Value(code)).ok());
    ASSERT_TRUE(
        OrderCreate(area, dir_.path() + "/" + bag, {"CODE", "CODE", "", false, false}, {}).ok());
    ASSERT_TRUE(ws.CloseAll().ok());
  }

  // Opens the table shared and reports whether its structural bag came
  // with it, holding tag CODE.
  bool OpensWithBag() {
    const BagOpener opener = CdxBagOpener();
    TableOpenOptions options = testutil::Shared();
    options.bag_opener = &opener;
    auto table = testutil::MustOpen(*env_, path_, options);
    OrderBag* bag = table ? table->structural_bag() : nullptr;
    return table && table->header().HasStructuralBag() && bag != nullptr &&
           bag->OrderCount() == 1 && bag->OrderAt(0)->Name() == "CODE";
  }

  std::unique_ptr<fs::Env> env_;
  qv::testing::TempDir dir_;
  std::string path_;
};

TEST_F(StructuralBagTest, ExclusiveCreateMarksTheHeader) {
  CreateTag(true, "glm.cdx", "B");
  EXPECT_TRUE(OpensWithBag());

  // Maintained from now on: a record appended later is in the tag.
  Workspace ws(*env_);
  ASSERT_TRUE(ws.Use({path_, "", false, false, false}).ok());
  WorkArea& area = *ws.Area();
  ASSERT_TRUE(SetFocus(area, "CODE").ok());
  ASSERT_TRUE(*area.Append());
  ASSERT_TRUE(area.Put("CODE", rt::Value("A")).ok());
  ASSERT_TRUE(area.Seek(rt::Value("A"), false).ok());
  EXPECT_TRUE(area.Found());
  EXPECT_EQ(area.RecNo(), 2u);
  ASSERT_TRUE(ws.CloseAll().ok());

  const BagOpener opener = CdxBagOpener();
  std::vector<std::string> faults;
  ASSERT_TRUE(CheckTable(*env_, path_, &opener, &faults).ok());
  EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(StructuralBagTest, OtherBagsAndSharedUseLeaveTheHeaderAlone) {
  CreateTag(true, "other.cdx", "B");
  EXPECT_FALSE(OpensWithBag());
  // In shared use the mark would move the lock layout under other openers.
  CreateTag(false, "glm.cdx", "C");
  EXPECT_FALSE(OpensWithBag());
  // The next exclusive create adopts the existing bag.
  CreateTag(true, "glm.cdx", "D");
  EXPECT_TRUE(OpensWithBag());
}

// The bag named like its table is the table's own whether or not the header
// flags it, as other runtimes treat it: opened and maintained with the
// table, checked with it, and named exactly as the table's file is, so a
// case-sensitive file system finds it from either side.
TEST(OwnBagTest, TheBagNamedLikeItsTableIsItsOwnFlaggedOrNot) {
  qv::testing::TempDir dir;
  auto env = fs::NewHostEnv();
  const std::string table = dir.path() + "/CREDCRD.dbf";
  ASSERT_TRUE(Table::Create(*env, table, {{"CODE", 'C', 6, 0}}, false, testutil::kToday).ok());
  const BagOpener opener = CdxBagOpener();
  const auto append = [&](const std::string& code, bool with_bags) {
    TableOpenOptions open = testutil::Exclusive();
    if (with_bags) open.bag_opener = &opener;
    auto opened = Table::Open(*env, table, open);
    ASSERT_TRUE(opened.ok()) << opened.status().ToString();
    EngineSettings settings;
    WorkArea area(std::move(opened).value(), "T", &settings);
    ASSERT_TRUE(*area.Append());
    ASSERT_TRUE(area.Put("CODE", rt::Value(code)).ok());
    ASSERT_TRUE(area.Close().ok());
  };
  append("B", true);
  {
    // Shared: the header stays unflagged; the bag asked for in another case
    // is written under the table's own name.
    Workspace ws(*env);
    ASSERT_TRUE(ws.Use({table, "", false, true, false}).ok());
    ASSERT_TRUE(*ws.Area()->FLock());
    ASSERT_TRUE(
        OrderCreate(*ws.Area(), dir.path() + "/credcrd.cdx", {"CODE", "CODE", "", false, false}, {})
            .ok());
    ASSERT_TRUE(ws.CloseAll().ok());
  }
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/CREDCRD.cdx"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/credcrd.cdx"));
  append("A", true);  // maintained although unflagged
  TableOpenOptions options = testutil::Shared();
  options.bag_opener = &opener;
  {
    auto opened = testutil::MustOpen(*env, table, options);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->header().HasStructuralBag());
    ASSERT_NE(opened->structural_bag(), nullptr);
    Result<uint32_t> keys = opened->structural_bag()->OrderAt(0)->KeyCount();
    ASSERT_TRUE(keys.ok());
    EXPECT_EQ(*keys, 2u);
  }
  std::vector<std::string> faults;
  ASSERT_TRUE(CheckTable(*env, table, &opener, &faults).ok());
  EXPECT_TRUE(faults.empty()) << faults.front();
  // A writer that ignores the bag leaves it stale: the check says so.
  append("C", false);
  ASSERT_TRUE(CheckTable(*env, table, &opener, &faults).ok());
  EXPECT_FALSE(faults.empty());
}

}  // namespace
}  // namespace qv::rdd
