// Tag builds whose keys outgrow the memory budget sort them in runs on disk
// and merge them: the bag must come out byte for byte as the in-memory
// build writes it (equal keys in record order across runs, a unique tag
// keeping the first record of a key that spans runs, FOR and descending
// tags), check must find it sound, and no scratch file may stay behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/rdd/cdx_order_bag.h"
#include "rdd_test_util.h"

namespace qv::rdd {
namespace {

using testutil::MustOpen;

constexpr int kSpilledRecords = 5000;  // with a budget of 1 byte: runs of 1024 keys
constexpr size_t kTinyBudget = 1;

std::vector<OrderSpec> Specs() {
  return {
      {"NAME", "UPPER(NAME)", "", false, false}, {"AMOUNT", "AMOUNT", "", false, false},
      {"UNAME", "UPPER(NAME)", "", true, false}, {"CODEF", "CODE", "ACTIVE", false, false},
      {"BIRTHD", "BIRTH", "", false, true},
  };
}

// Names and amounts repeat all over the table, so equal keys fall in
// different runs.
void Fill(fs::Env& env, const std::string& path) {
  ASSERT_TRUE(Table::Create(env, path, testutil::CustFields(), false, testutil::kToday).ok());
  EngineSettings settings;
  WorkArea area(MustOpen(env, path, testutil::Exclusive()), "T", &settings);
  static const char* kWords[] = {"smith", "Jones", "ADAMS", "miller", "Baker", "cLARK"};
  for (int i = 1; i <= kSpilledRecords; ++i) {
    ASSERT_TRUE(*area.Append());
    char text[32];
    std::snprintf(text, sizeof text, "%s %03d", kWords[(i * 7) % 6], (i * 31) % 97);
    ASSERT_TRUE(area.Put("NAME", rt::Value(text)).ok());
    std::snprintf(text, sizeof text, "C%05d", (i * 13) % 1700);
    ASSERT_TRUE(area.Put("CODE", rt::Value(text)).ok());
    ASSERT_TRUE(area.Put("AMOUNT", rt::Value::Num((i * 7919) % 1000 * 0.25 - 120, 12, 2)).ok());
    ASSERT_TRUE(area.Put("BIRTH", rt::Value(rt::Date::FromYmd(1950 + i % 60, 1 + i % 12, 1))).ok());
    ASSERT_TRUE(area.Put("ACTIVE", rt::Value(i % 3 != 0)).ok());
  }
  ASSERT_TRUE(area.Close().ok());
}

TableOpenOptions WithBudget(size_t budget) {
  TableOpenOptions o = testutil::Exclusive();
  o.memory_budget = budget;
  return o;
}

std::vector<std::string> Faults(Table& table) {
  std::vector<std::string> faults;
  for (const auto& bag : table.bags()) EXPECT_TRUE(bag->Check(table, &faults, nullptr).ok());
  return faults;
}

bool ScratchLeft(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == kBagSortSuffix) return true;
  }
  return false;
}

TEST(SpilledBuildTest, RunsMergeIntoTheBagTheInMemoryBuildWrites) {
  qv::testing::TempDir dir;
  auto env = fs::NewHostEnv();
  const std::string path = dir.Sub("t.dbf");
  Fill(*env, path);
  for (auto [bag, budget] :
       {std::pair{"mem.cdx", kDefaultMemoryBudget}, std::pair{"runs.cdx", kTinyBudget}}) {
    EngineSettings settings;
    WorkArea area(MustOpen(*env, path, WithBudget(budget)), "T", &settings);
    for (const OrderSpec& spec : Specs()) {
      ASSERT_TRUE(OrderCreate(area, dir.Sub(bag), spec, nullptr).ok()) << spec.name;
    }
    EXPECT_EQ(Faults(area.table()), std::vector<std::string>{}) << bag;
    ASSERT_TRUE(area.Close().ok());
  }
  const std::string in_memory = qv::testing::ReadHostFile(dir.Sub("mem.cdx"));
  ASSERT_FALSE(in_memory.empty());
  EXPECT_TRUE(in_memory == qv::testing::ReadHostFile(dir.Sub("runs.cdx")));
  EXPECT_FALSE(ScratchLeft(dir.path()));
}

// Pack rebuilds the tags of the packed table: within a tiny budget too, to
// the same files.
TEST(SpilledBuildTest, PackWithinATinyBudgetWritesTheSameFiles) {
  qv::testing::TempDir dir;
  auto env = fs::NewHostEnv();
  std::vector<std::string> packed;
  for (auto [name, budget] :
       {std::pair{"mem", kDefaultMemoryBudget}, std::pair{"runs", kTinyBudget}}) {
    const std::string path = dir.Sub(std::string(name) + ".dbf");
    Fill(*env, path);
    EngineSettings settings;
    WorkArea area(MustOpen(*env, path, WithBudget(budget)), "T", &settings);
    for (const OrderSpec& spec : Specs()) {
      ASSERT_TRUE(OrderCreate(area, dir.Sub(std::string(name) + ".cdx"), spec, nullptr).ok());
    }
    for (uint32_t recno = 4; recno <= kSpilledRecords; recno += 4) {
      ASSERT_TRUE(area.GoTo(recno).ok());
      ASSERT_TRUE(area.Delete().ok());
    }
    ASSERT_TRUE(area.Flush().ok());
    ASSERT_TRUE(Pack(area.table()).ok());
    EXPECT_EQ(Faults(area.table()), std::vector<std::string>{}) << name;
    Status closed = area.Close();
    ASSERT_TRUE(closed.ok()) << closed.ToString();
    packed.push_back(qv::testing::ReadHostFile(dir.Sub(std::string(name) + ".cdx")));
  }
  ASSERT_FALSE(packed[0].empty());
  EXPECT_TRUE(packed[0] == packed[1]);
  EXPECT_FALSE(ScratchLeft(dir.path()));
}

// A scratch file a crashed build left beside the bag goes with the next
// writable open of the bag.
TEST(SpilledBuildTest, LeftoverRunsAreRemovedWhenTheBagOpens) {
  qv::testing::TempDir dir;
  auto env = fs::NewHostEnv();
  const std::string path = dir.Sub("t.dbf");
  Fill(*env, path);
  {
    EngineSettings settings;
    WorkArea area(MustOpen(*env, path, testutil::Exclusive()), "T", &settings);
    ASSERT_TRUE(OrderCreate(area, dir.Sub("t.cdx"), Specs()[0], nullptr).ok());
    ASSERT_TRUE(area.Close().ok());
  }
  qv::testing::WriteHostFile(dir.Sub(std::string("t.cdx") + kBagSortSuffix), "left by a crash");
  EngineSettings settings;
  WorkArea area(MustOpen(*env, path, testutil::Exclusive()), "T", &settings);
  ASSERT_TRUE(OrderListAdd(area, dir.Sub("t.cdx")).ok());
  EXPECT_FALSE(ScratchLeft(dir.path()));
}

}  // namespace
}  // namespace qv::rdd
