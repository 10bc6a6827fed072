// Damaged tables: clear Corruption naming file and offset, never a crash
// or a hang; a wrong header count is repaired on exclusive open and
// reported by check.
#include <gtest/gtest.h>

#include <random>

#include "platform/rdd/detail/bytes.h"
#include "rdd_test_util.h"
#include "testing/dbf_damage.h"

namespace qv::rdd {
namespace {

// Each test starts from a fresh in-memory environment holding /t.dbf with 5 records, then reads a
// file's bytes, damages them and writes them back before calling the engine.
class CorruptionTest : public ::testing::Test {
 protected:
  void SetUp() override { testutil::MakeTable(*env_, "/t.dbf", 5); }
  std::string Bytes(const std::string& p) { return *fs::ReadWholeFile(*env_, p); }
  void Put(const std::string& p, const std::string& b) {
    // Put replaces the whole file; because ASSERT in a void helper returns only from the helper, a
    // failed write is recorded but the test itself goes on.
    ASSERT_TRUE(fs::WriteWholeFile(*env_, p, b, false).ok());
  }
  // CheckTable runs without a bag opener, so only the table and memo files are examined; damage
  // must appear as fault texts while the call itself still succeeds.
  std::vector<std::string> Check() {
    std::vector<std::string> faults;
    EXPECT_TRUE(CheckTable(*env_, "/t.dbf", nullptr, &faults).ok());
    return faults;
  }

  // A memory environment keeps every damaged file off the disk and separate for each test.
  std::unique_ptr<fs::Env> env_ = fs::NewMemEnv();
};

TEST_F(CorruptionTest, ShortFileAndBadLengths) {
  std::string good = Bytes("/t.dbf");
  // Only the first 17 bytes are kept, so the table header is cut short: open must fail as
  // Corruption naming the path, and check must report exactly one "short header" fault.
  Put("/t.dbf", good.substr(0, 17));
  auto open = Table::Open(*env_, "/t.dbf", testutil::Shared());
  ASSERT_TRUE(open.status().IsCorruption());
  EXPECT_NE(open.status().ToString().find("/t.dbf"), std::string::npos);
  std::vector<std::string> faults = Check();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("short header"), std::string::npos);
}

TEST_F(CorruptionTest, MemoPointerPastTheEnd) {
  std::string bytes = Bytes("/t.dbf");
  // Record 1's NOTES field is pointed at memo block 9999, far past the end of /t.dbt.
  qv::testing::SetMemoPointer(bytes, 1, "NOTES", 9999);
  Put("/t.dbf", bytes);
  EngineSettings settings;
  WorkArea area(testutil::MustOpen(*env_, "/t.dbf", testutil::Shared()), "T", &settings);
  auto memo = area.Get("NOTES");
  ASSERT_TRUE(memo.status().IsCorruption());
  EXPECT_NE(memo.status().ToString().find("/t.dbt"), std::string::npos);
  // Reading the memo gives the byte offset, which is the block number times 512: 9999 × 512 =
  // 5119488. Check instead names the record and the block number.
  EXPECT_NE(memo.status().ToString().find(std::to_string(9999u * 512)), std::string::npos);
  std::vector<std::string> faults = Check();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("record 1"), std::string::npos);
  EXPECT_NE(faults[0].find("memo block 9999"), std::string::npos);
}

TEST_F(CorruptionTest, MemoHeaderPastTheEnd) {
  std::string memo = Bytes("/t.dbt");
  // The first 4 bytes of the memo, written little-endian, hold the next free block; check must
  // name that file, offset 0 and the value 9999.
  detail::PutLe32(&memo, 0, 9999);
  Put("/t.dbt", memo);
  std::vector<std::string> faults = Check();
  ASSERT_FALSE(faults.empty());
  EXPECT_NE(faults[0].find("/t.dbt at offset 0: next free block 9999"), std::string::npos);
  // Unused bytes after the next free block (a save cut off) are no fault.
  detail::PutLe32(&memo, 0, static_cast<uint32_t>((memo.size() + 511) / 512));
  Put("/t.dbt", memo + "leftover");
  EXPECT_TRUE(Check().empty());
}

TEST_F(CorruptionTest, HeaderCountIsRepairedOnExclusiveOpen) {
  std::string bytes = Bytes("/t.dbf");
  detail::PutLe32(&bytes, kDbfRecordCountOffset, 99);
  // The table's last byte is its 0x1A end marker; replacing it with "torn!" leaves 5 stray bytes,
  // which is the count the second fault names.
  bytes.pop_back();  // the 0x1A
  bytes += "torn!";  // and part of a record a crash left
  Put("/t.dbf", bytes);
  std::vector<std::string> faults = Check();
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[0].find("header record count 99, the file holds 5"), std::string::npos);
  EXPECT_NE(faults[1].find("5 bytes after the last record"), std::string::npos);
  {
    auto shared = Table::Open(*env_, "/t.dbf", testutil::Shared());
    ASSERT_TRUE(shared.ok());
    // A shared open takes its count from the file size (5 records) and writes nothing, so both
    // faults are still there afterwards.
    EXPECT_EQ(*(*shared)->RecordCount(), 5u);  // trusted from the size, not repaired
  }
  EXPECT_EQ(Check().size(), 2u);
  // Only an exclusive open rewrites the header count and trims the tail, which restores the 0x1A
  // end marker.
  ASSERT_TRUE(Table::Open(*env_, "/t.dbf", testutil::Exclusive()).ok());
  EXPECT_TRUE(Check().empty());
  EXPECT_EQ(Bytes("/t.dbf").back(), '\x1A');
}

// Seeded byte flips in headers and records of every kind of file: whatever
// the engine answers, it answers without crashing or hanging.
TEST_F(CorruptionTest, RandomByteFlipsNeverCrash) {
  // These originals stay unchanged, so every round damages a fresh copy instead of stacking damage
  // from earlier rounds.
  const std::string dbf = Bytes("/t.dbf");
  const std::string dbt = Bytes("/t.dbt");
  // A fixed seed makes every run repeat the same 300 damages, so a crash can be reproduced.
  std::mt19937 rng(20261211);
  for (int round = 0; round < 300; ++round) {
    std::string d = dbf;
    std::string m = dbt;
    // Rounds 0, 3, 6 and so on damage the memo; all other rounds damage the table.
    std::string& target = round % 3 == 0 ? m : d;
    for (int flips = 0; flips < 3; ++flips) {
      // Odd rounds hit only the first 200 bytes, where the headers lie, and even rounds hit
      // anywhere; the min guards files shorter than 200 bytes.
      size_t at = rng() % std::min<size_t>(target.size(), round % 2 ? 200 : target.size());
      target[at] = static_cast<char>(rng());
    }
    Put("/t.dbf", d);
    Put("/t.dbt", m);
    // Refusing to open is an acceptable answer; only a crash or a hang fails this test.
    auto table = Table::Open(*env_, "/t.dbf", testutil::Shared());
    if (!table.ok()) continue;
    EngineSettings settings;
    WorkArea area(std::move(table).value(), "T", &settings);
    // The walk stops at the first failing move or at Eof, and reads every field by position from 1
    // to FieldCount, ignoring each result.
    for (Status s = area.GoTop(); s.ok() && !area.Eof(); s = area.Skip(1)) {
      for (int pos = 1; pos <= area.FieldCount(); ++pos) (void)area.Get(pos);
    }
    // Close and check also run over the damaged files; only their returning matters, so their
    // results are discarded.
    std::vector<std::string> faults;
    (void)area.Close();
    (void)CheckTable(*env_, "/t.dbf", nullptr, &faults);
  }
}

}  // namespace
}  // namespace qv::rdd
