// A table held exclusively is read through mapped windows; another program
// that ignores the share lock and cuts the file shorter during a scan must
// make the scan fail with a read error, not end the process.
#include <gtest/gtest.h>
#include <unistd.h>

#include "process_util.h"
#include "rdd_test_util.h"

namespace qv::rdd {
namespace {

TEST(MappedTableCutTest, ATableCutShorterDuringAScanIsAReadError) {
  qv::testing::TempDir dir;
  auto env = fs::NewHostEnv();
  const std::string path = dir.Sub("t.dbf");
  constexpr int kRecords = 20000;  // about 1.2 MB: read through the mapping
  testutil::MakeTable(*env, path, kRecords);
  EngineSettings settings;
  WorkArea area(testutil::MustOpen(*env, path, testutil::Exclusive()), "T", &settings);

  // A scan that jumps about, as an index order does: small reads.
  auto visit = [&](uint32_t recno) -> Status {
    QV_RETURN_IF_ERROR(area.GoTo(recno));
    return area.Get("CODE").status();
  };
  for (uint32_t recno = kRecords; recno > kRecords / 2; recno -= 997) {
    ASSERT_TRUE(visit(recno).ok()) << recno;
  }
  const pid_t cutter = testutil::Spawn([&] { return ::truncate(path.c_str(), 2000) == 0 ? 0 : 1; });
  ASSERT_EQ(testutil::Wait(cutter), 0);

  Status failed;
  for (uint32_t recno = kRecords - 500; recno > 100 && failed.ok(); recno -= 997) {
    failed = visit(recno);
  }
  EXPECT_TRUE(failed.IsIOError() || failed.IsCorruption()) << failed.ToString();
  (void)area.Close();  // the table is damaged: its close may fail too
}

}  // namespace
}  // namespace qv::rdd
