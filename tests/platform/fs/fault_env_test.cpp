// The fault- and crash-injecting Env, on memory files.
#include "platform/fs/fault_env.h"

#include <gtest/gtest.h>

#include "platform/fs/win_fs.h"

namespace qv::fs {
namespace {

// Faults are injected through fault_, while base_ is read directly to see what really reached the
// memory files. base_ is declared first, so it is built before fault_ takes its pointer.
class FaultEnvTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(base_->MakeDir("/d").ok()); }
  std::string Read(const std::string& path) {
    Result<std::string> text = ReadWholeFile(*base_, path);
    // Failures show as the status code's name in angle brackets, for example "<Not found>".
    return text.ok() ? *text : "<" + std::string(StatusCodeName(text.status().code())) + ">";
  }
  std::unique_ptr<Env> base_ = NewMemEnv();
  FaultEnv fault_{base_.get()};
};

TEST_F(FaultEnvTest, FailsTheNthWriteOnceOrForGood) {
  auto f = std::move(fault_.Open("/d/f", OpenMode::kCreate)).value();
  // FailWrite(2) makes the second write after the call fail, once. The third write, which retries
  // offset 1, succeeds.
  fault_.FailWrite(2);
  EXPECT_TRUE(f->WriteAt(0, "a").ok());
  EXPECT_TRUE(f->WriteAt(1, "b").IsIOError());
  EXPECT_TRUE(f->WriteAt(1, "c").ok());
  EXPECT_EQ(Read("/d/f"), "ac");  // the failed write left nothing

  // A sticky fault fails every write from the first one on, until FailWrite(0) clears it.
  fault_.FailWrite(1, /*sticky=*/true);
  EXPECT_TRUE(f->WriteAt(2, "d").IsIOError());
  EXPECT_TRUE(f->WriteAt(2, "e").IsIOError());
  fault_.FailWrite(0);
  EXPECT_TRUE(f->WriteAt(2, "f").ok());
  // All six WriteAt calls are counted, the four that failed included, and FailWrite does not reset
  // the count.
  EXPECT_EQ(fault_.writes(), 6);
}

// A read-only folder (a disc): everything below it reads, nothing changes.
TEST_F(FaultEnvTest, ReadOnlyFolderRefusesEveryChangeBelowIt) {
  ASSERT_TRUE(WriteWholeFile(*base_, "/d/f", "kept", false).ok());
  ASSERT_TRUE(base_->MakeDir("/e").ok());
  fault_.SetReadOnly("/d");
  EXPECT_EQ(*ReadWholeFile(fault_, "/d/f"), "kept");
  EXPECT_TRUE(fault_.Open("/d/f", OpenMode::kReadWrite).status().IsIOError());
  EXPECT_TRUE(fault_.Open("/d/g", OpenMode::kCreate).status().IsIOError());
  EXPECT_TRUE(fault_.Remove("/d/f").IsIOError());
  EXPECT_TRUE(fault_.Rename("/d/f", "/e/f").IsIOError());
  EXPECT_TRUE(fault_.MakeDir("/d/sub").IsIOError());
  EXPECT_TRUE(fault_.RemoveDir("/d").IsIOError());
  EXPECT_EQ(Read("/d/f"), "kept");
  EXPECT_TRUE(WriteWholeFile(fault_, "/e/g", "elsewhere", false).ok());
  // "/dd" only starts like "/d"; it is not below it, so writes there are allowed.
  EXPECT_TRUE(WriteWholeFile(fault_, "/dd", "a neighbour's name", false).ok());
}

TEST_F(FaultEnvTest, FailsTheNthSync) {
  auto f = std::move(fault_.Open("/d/f", OpenMode::kCreate)).value();
  // File syncs and SyncDir share one count, so the second sync to fail is the SyncDir call.
  fault_.FailSync(2);
  EXPECT_TRUE(f->Sync().ok());
  EXPECT_TRUE(fault_.SyncDir("/d").IsIOError());
  EXPECT_TRUE(f->Sync().ok());
}

TEST_F(FaultEnvTest, CrashDropsWhatWasNotSynced) {
  {
    auto synced = std::move(fault_.Open("/d/synced", OpenMode::kCreate)).value();
    ASSERT_TRUE(synced->WriteAt(0, "v1").ok());
    ASSERT_TRUE(synced->Sync().ok());
    ASSERT_TRUE(synced->WriteAt(0, "v2-longer").ok());
  }
  ASSERT_TRUE(WriteWholeFile(fault_, "/d/never", "lost", false).ok());
  ASSERT_TRUE(WriteWholeFile(*base_, "/d/before", "old", true).ok());
  ASSERT_TRUE(WriteWholeFile(fault_, "/d/before", "replaced", false).ok());  // kCreate truncates
  // Write beside, sync, swap: the new content survives.
  ASSERT_TRUE(WriteWholeFile(fault_, "/d/table.tmp", "new table", true).ok());
  ASSERT_TRUE(fault_.Rename("/d/table.tmp", "/d/table").ok());
  auto open = std::move(fault_.Open("/d/synced", OpenMode::kReadWrite)).value();
  ASSERT_TRUE(open->LockRange(1000, 1, true, false).ok());

  ASSERT_TRUE(fault_.Crash().ok());
  // Only "v1" had been synced; the longer write after it is dropped.
  EXPECT_EQ(Read("/d/synced"), "v1");
  EXPECT_EQ(Read("/d/never"), "<Not found>");
  // base_ synced "old", and the unsynced replacement through fault_ is undone by the crash.
  EXPECT_EQ(Read("/d/before"), "old");
  // The temporary file was synced before the rename, and the renamed content survives.
  EXPECT_EQ(Read("/d/table"), "new table");
  char c;
  size_t got;
  // Handles opened before the crash fail every read and write afterwards.
  EXPECT_TRUE(open->ReadAt(0, 1, &c, &got).IsIOError());  // its process is gone
  EXPECT_TRUE(open->WriteAt(0, "x").IsIOError());
  auto after = std::move(fault_.Open("/d/synced", OpenMode::kReadWrite)).value();
  EXPECT_TRUE(after->LockRange(1000, 1, true, false).ok());  // the lost file's lock went
}

TEST_F(FaultEnvTest, CopyReportsAnInjectedWriteFault) {
  ASSERT_TRUE(base_->MakeDir("/c").ok());
  ASSERT_TRUE(WriteWholeFile(*base_, "/c/src.dbf", std::string(200000, 'x'), false).ok());
  DriveMap map;
  map.roots['C'] = "/c";
  WinFs win(fault_, map);
  fault_.FailWrite(2);
  // The 200000-byte copy fails on its second write, so it writes in at least two pieces.
  EXPECT_TRUE(win.Copy("C:\\src.dbf", "C:\\dst.dbf").IsIOError());
  // The fault was not sticky, so a retry succeeds and the whole size arrives.
  EXPECT_TRUE(win.Copy("C:\\src.dbf", "C:\\dst.dbf").ok());
  EXPECT_EQ(Read("/c/dst.dbf").size(), 200000u);
}

TEST_F(FaultEnvTest, ReportsTheFreeSpaceItIsGiven) {
  // The figure set here is returned as is, whatever base_ has.
  fault_.SetFreeSpace(12999999);
  EXPECT_EQ(*fault_.FreeSpace("/d"), 12999999u);
}

}  // namespace
}  // namespace qv::fs
