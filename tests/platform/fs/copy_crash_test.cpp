// A copy over an existing file never leaves a cut file under the target's
// name: a failed write or sync, a target in use, or a process killed at a
// random point leave the old file or the whole new one, and at most the
// copy's own file beside the target, which the next copy of it replaces.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/fs/fault_env.h"
#include "platform/fs/win_fs.h"
#include "testing/testing.h"

namespace qv::fs {
namespace {

using qv::testing::ReadHostFile;
using qv::testing::WriteHostFile;

// Content of file i in generation tag: several copy blocks for some files.
std::string Content(int i, char tag) {
  return std::string(static_cast<size_t>(1 + (i * 37 % 5)) * 50000 + static_cast<size_t>(i), tag);
}

class CopyCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_->MakeDir(tmp_.Sub("c")).ok());
    ASSERT_TRUE(host_->MakeDir(tmp_.Sub("c/app")).ok());
    ASSERT_TRUE(host_->MakeDir(tmp_.Sub("d")).ok());
    WriteOldAndNew();
  }
  void WriteOldAndNew() {
    for (int i = 0; i < kFiles; ++i) {
      WriteHostFile(tmp_.Sub("d/f" + std::to_string(i) + ".dbf"), Content(i, 'n'));
      WriteHostFile(tmp_.Sub("c/app/f" + std::to_string(i) + ".dbf"), Content(i + 1, 'o'));
    }
  }
  WinFs Drives(Env& env) {
    DriveMap map;
    map.roots = {{'C', tmp_.Sub("c")}, {'D', tmp_.Sub("d")}};
    map.current = 'D';
    return WinFs(env, map);
  }
  static std::string Name(int i) { return "f" + std::to_string(i) + ".dbf"; }
  std::string Target(int i) const { return tmp_.Sub("c/app/" + Name(i)); }
  std::string Temp(int i) const { return CopyTempName(Target(i)); }
  Status CopyOne(WinFs& fs, int i) { return fs.Copy("D:\\" + Name(i), "C:\\app\\" + Name(i)); }

  // Every target holds its old or its whole new content, at most one copy's
  // own file lies beside them, and the next update replaces every file and
  // leaves nothing beside them.
  void ExpectOldOrNewThenUpdate(const std::string& when) {
    int temps = 0;
    for (int i = 0; i < kFiles; ++i) {
      const std::string now = ReadHostFile(Target(i));
      EXPECT_TRUE(now == Content(i, 'n') || now == Content(i + 1, 'o'))
          << when << ": file " << i << " has " << now.size() << " bytes";
      if (host_->Stat(Temp(i)).ok()) ++temps;
    }
    EXPECT_LE(temps, 1) << when;
    WinFs fs = Drives(*host_);
    for (int i = 0; i < kFiles; ++i) {
      ASSERT_TRUE(CopyOne(fs, i).ok()) << when;
      EXPECT_TRUE(ReadHostFile(Target(i)) == Content(i, 'n')) << when;
      EXPECT_FALSE(host_->Stat(Temp(i)).ok()) << when;
    }
  }

  static constexpr int kFiles = 6;
  qv::testing::TempDir tmp_;
  std::unique_ptr<Env> host_ = NewHostEnv();
};

TEST_F(CopyCrashTest, AFailedCopyLeavesTheOldTargetAndNothingBesideIt) {
  struct Case {
    const char* what;
    std::function<void(FaultEnv&)> arm;
  };
  const Case cases[] = {
      {"first write", [](FaultEnv& f) { f.FailWrite(1); }},
      {"a later write", [](FaultEnv& f) { f.FailWrite(2); }},
      {"the sync", [](FaultEnv& f) { f.FailSync(1); }},
  };
  for (const Case& c : cases) {
    FaultEnv faults(host_.get());
    WinFs fs = Drives(faults);
    c.arm(faults);
    const int file = 1;  // three copy blocks long
    EXPECT_TRUE(CopyOne(fs, file).IsIOError()) << c.what;
    EXPECT_TRUE(ReadHostFile(Target(file)) == Content(file + 1, 'o')) << c.what;
    EXPECT_FALSE(host_->Stat(Temp(file)).ok()) << c.what;
  }
  // A target in use by another open is refused before anything is written.
  WinFs fs = Drives(*host_);
  auto holder = host_->Open(Target(2), OpenMode::kReadWrite);
  ASSERT_TRUE(holder.ok());
  ASSERT_TRUE((*holder)->SetShareMode(ShareMode::kShared).ok());
  EXPECT_TRUE(CopyOne(fs, 2).IsLockBusy());
  EXPECT_TRUE(ReadHostFile(Target(2)) == Content(3, 'o'));
  EXPECT_FALSE(host_->Stat(Temp(2)).ok());
}

// A crash after any one write of an update of every file: whatever the
// disk kept, each target is whole, old or new.
TEST_F(CopyCrashTest, ACrashAfterAnyWriteLeavesOldOrNewFiles) {
  int writes = 0;
  {
    FaultEnv counting(host_.get());
    WinFs fs = Drives(counting);
    for (int i = 0; i < kFiles; ++i) ASSERT_TRUE(CopyOne(fs, i).ok());
    writes = counting.writes();
  }
  ASSERT_GT(writes, kFiles);
  for (int nth = 1; nth <= writes; ++nth) {
    WriteOldAndNew();
    {
      FaultEnv faults(host_.get());
      WinFs fs = Drives(faults);
      faults.CrashAfterWrite(nth);
      // Past the crash point every call fails, as nothing runs after a crash.
      for (int i = 0; i < kFiles; ++i) (void)CopyOne(fs, i);
      ASSERT_TRUE(faults.dead());
      ASSERT_TRUE(faults.Crash().ok());
    }
    ExpectOldOrNewThenUpdate("crash after write " + std::to_string(nth) + " of " +
                             std::to_string(writes));
  }
}

// The same with a real process killed at a seeded moment; the child copies
// over and over, so it is always still running when the signal comes.
TEST_F(CopyCrashTest, AKilledUpdateLeavesOldOrNewFilesAndOnlyItsOwnTemporaryFile) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    WriteOldAndNew();
    std::mt19937 random(seed);
    const auto kill_after = std::chrono::microseconds(random() % 20000);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::unique_ptr<Env> env = NewHostEnv();
      WinFs fs = Drives(*env);
      for (;;) {
        for (int i = 0; i < kFiles; ++i) (void)CopyOne(fs, i);  // the parent checks the files
      }
    }
    std::this_thread::sleep_for(kill_after);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "seed " << seed;
    ExpectOldOrNewThenUpdate("seed " + std::to_string(seed));
  }
}

}  // namespace
}  // namespace qv::fs
