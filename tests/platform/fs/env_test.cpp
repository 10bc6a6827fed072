// The Env contract, run against the host and the memory implementation alike.
#include "platform/fs/env.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/fs/env_param.h"

namespace qv::fs {
namespace {

class EnvTest : public HostOrMemoryTest {
 protected:
  // ASSERT_* cannot be used in a function that returns a value, so a failed open is recorded with
  // EXPECT and the caller gets nullptr.
  std::unique_ptr<File> OpenOk(const std::string& name, OpenMode mode) {
    Result<std::unique_ptr<File>> f = env_->Open(P(name), mode);
    EXPECT_TRUE(f.ok()) << f.status().ToString();
    return f.ok() ? std::move(f).value() : nullptr;
  }
  // On failure this returns the status text in angle brackets instead of content, so an EXPECT_EQ
  // against expected text fails and shows the error.
  std::string Read(const std::string& name) {
    Result<std::string> text = ReadWholeFile(*env_, P(name));
    return text.ok() ? *text : "<" + text.status().ToString() + ">";
  }
};

TEST_P(EnvTest, OpenModes) {
  // Both kRead and kReadWrite need the file to exist already. kCreate makes a missing file, but it
  // does not make the missing parent folder "no", so that case also reports NotFound.
  EXPECT_TRUE(env_->Open(P("x"), OpenMode::kRead).status().IsNotFound());
  EXPECT_TRUE(env_->Open(P("x"), OpenMode::kReadWrite).status().IsNotFound());
  EXPECT_TRUE(env_->Open(P("no/x"), OpenMode::kCreate).status().IsNotFound());
  ASSERT_TRUE(WriteWholeFile(*env_, P("x"), "hello", true).ok());
  // kCreateNew only succeeds on a fresh name; here "x" already holds "hello", so it reports
  // Exists.
  EXPECT_TRUE(env_->Open(P("x"), OpenMode::kCreateNew).status().IsExists());
  { auto rw = OpenOk("x", OpenMode::kReadWrite); }
  EXPECT_EQ(Read("x"), "hello");
  {
    auto ro = OpenOk("x", OpenMode::kRead);
    // A handle opened with kRead refuses writes even at offset 0.
    EXPECT_FALSE(ro->WriteAt(0, "j").ok());
  }
  { auto created = OpenOk("x", OpenMode::kCreate); }
  EXPECT_EQ(Read("x"), "");
  ASSERT_TRUE(env_->MakeDir(P("d")).ok());
  // A folder cannot be opened as a file; this is InvalidArgument, not NotFound.
  EXPECT_TRUE(env_->Open(P("d"), OpenMode::kRead).status().IsInvalidArgument());
}

TEST_P(EnvTest, ReadAndWriteAtOffsets) {
  auto f = OpenOk("f", OpenMode::kCreateNew);
  // Writing 3 bytes at offset 4 of an empty file extends it to 4 + 3 = 7 bytes.
  ASSERT_TRUE(f->WriteAt(4, "abc").ok());
  EXPECT_EQ(*f->Size(), 7u);
  char buf[16];
  size_t got = 0;
  ASSERT_TRUE(f->ReadAt(0, sizeof buf, buf, &got).ok());
  EXPECT_EQ(std::string(buf, got), std::string("\0\0\0\0abc", 7));  // a hole reads as zeros
  // "XYZW" at offset 5 overwrites "bc" and extends the file to 9 bytes: \0\0\0\0aXYZW. Reading 4
  // bytes from offset 3 therefore gives \0aXY.
  ASSERT_TRUE(f->WriteAt(5, "XYZW").ok());
  ASSERT_TRUE(f->ReadAt(3, 4, buf, &got).ok());
  EXPECT_EQ(std::string(buf, got), std::string("\0aXY", 4));
  // A read starting past the end succeeds and returns zero bytes; it is not an error.
  ASSERT_TRUE(f->ReadAt(100, 4, buf, &got).ok());
  EXPECT_EQ(got, 0u);
  ASSERT_TRUE(f->Truncate(2).ok());
  EXPECT_EQ(*f->Size(), 2u);
  ASSERT_TRUE(f->Sync().ok());
}

// Small reads of a file held exclusively may come from a mapping of it:
// they must see every write, growth and truncation made through the file,
// and reads across the end stay short.
TEST_P(EnvTest, SmallReadsOfAnExclusiveFileFollowItsWritesAndSize) {
  auto f = OpenOk("big", OpenMode::kCreateNew);
  ASSERT_TRUE(f->SetShareMode(ShareMode::kExclusive).ok());
  // 256 KiB of dots, with a letter every 997 bytes so a read served from the wrong place shows up.
  // Offset 997*100 = 99700 holds 'a' + 99700 % 26 = 'a' + 16 = 'q'.
  const size_t kSize = 256 * 1024;
  std::string data(kSize, '.');
  for (size_t i = 0; i < kSize; i += 997) data[i] = static_cast<char>('a' + i % 26);
  ASSERT_TRUE(f->WriteAt(0, data).ok());
  // The string is cut to the count actually read, so a short read compares by its true length.
  auto read = [&](uint64_t offset, size_t n) {
    std::string out(n, '\0');
    size_t got = 0;
    EXPECT_TRUE(f->ReadAt(offset, n, out.data(), &got).ok());
    out.resize(got);
    return out;
  };
  // This first small read comes before the write at the same offset, so the next read checks that
  // a write made after reading is still seen.
  EXPECT_EQ(read(997 * 100, 512), data.substr(997 * 100, 512));
  ASSERT_TRUE(f->WriteAt(997 * 100, "written").ok());  // after the first small read
  EXPECT_EQ(read(997 * 100, 7), "written");
  ASSERT_TRUE(f->WriteAt(kSize, "grown").ok());
  // After growth the size is 262144 + 5. Seven bytes from kSize - 2 span the last two old bytes
  // and the first five bytes of "grown".
  EXPECT_EQ(read(kSize - 2, 7), data.substr(kSize - 2) + "grown");
  EXPECT_EQ(read(kSize + 3, 512), "wn");  // short at the end
  // Truncating to 131072 makes the 512-byte read from 131068 return only 4 bytes, and the read at
  // kSize - 512 return none.
  ASSERT_TRUE(f->Truncate(kSize / 2).ok());
  EXPECT_EQ(read(kSize / 2 - 4, 512), data.substr(kSize / 2 - 4, 4));
  EXPECT_EQ(read(kSize - 512, 512), "");
  ASSERT_TRUE(f->SetShareMode(ShareMode::kShared).ok());
  // Offset 99700 + 7 is still below the truncated size 131072, so the earlier write survives the
  // truncation and the change of share mode.
  EXPECT_EQ(read(997 * 100, 7), "written");
}

TEST_P(EnvTest, RenameOverKeepsOpenFilesOnTheOldData) {
  ASSERT_TRUE(WriteWholeFile(*env_, P("old"), "old", false).ok());
  ASSERT_TRUE(WriteWholeFile(*env_, P("new"), "new!", false).ok());
  // The reader is opened before the rename, so it must keep seeing the data it opened.
  auto reader = OpenOk("old", OpenMode::kRead);
  // Rename replaces an existing destination.
  ASSERT_TRUE(env_->Rename(P("new"), P("old")).ok());
  EXPECT_EQ(Read("old"), "new!");
  EXPECT_TRUE(env_->Stat(P("new")).status().IsNotFound());
  char buf[8];
  size_t got = 0;
  ASSERT_TRUE(reader->ReadAt(0, sizeof buf, buf, &got).ok());
  // The 8-byte read gets only the 3 bytes "old", from the file that was replaced.
  EXPECT_EQ(std::string(buf, got), "old");
  // Renaming a missing source reports NotFound.
  EXPECT_TRUE(env_->Rename(P("gone"), P("x")).IsNotFound());
}

TEST_P(EnvTest, FoldersAndListing) {
  EXPECT_TRUE(env_->MakeDir(P("a")).ok());
  EXPECT_TRUE(env_->MakeDir(P("a")).IsExists());
  EXPECT_TRUE(env_->MakeDir(P("x/y")).IsNotFound());  // one level only
  ASSERT_TRUE(WriteWholeFile(*env_, P("a/f.dbf"), "12345", false).ok());
  ASSERT_TRUE(env_->MakeDir(P("a/sub")).ok());
  Result<std::vector<DirEntry>> list = env_->List(P("a"));
  ASSERT_TRUE(list.ok());
  // Exactly two entries come back, so the listing holds no "." or ".." entries.
  ASSERT_EQ(list->size(), 2u);
  for (const DirEntry& e : *list) {
    if (e.name == "f.dbf") {
      EXPECT_FALSE(e.info.is_dir);
      EXPECT_EQ(e.info.size, 5u);
    } else {
      EXPECT_EQ(e.name, "sub");
      EXPECT_TRUE(e.info.is_dir);
    }
  }
  EXPECT_TRUE(env_->List(P("nothing")).status().IsNotFound());
  // RemoveDir refuses a non-empty folder with Exists. Remove refuses a folder with
  // InvalidArgument, so a folder can only be removed through RemoveDir.
  EXPECT_TRUE(env_->RemoveDir(P("a")).IsExists());  // not empty
  EXPECT_TRUE(env_->Remove(P("a/sub")).IsInvalidArgument());
  EXPECT_TRUE(env_->Remove(P("a/f.dbf")).ok());
  EXPECT_TRUE(env_->Remove(P("a/f.dbf")).IsNotFound());
  EXPECT_TRUE(env_->RemoveDir(P("a/sub")).ok());
  EXPECT_TRUE(env_->RemoveDir(P("a")).ok());
  EXPECT_TRUE(env_->SyncDir(dir_).ok());
}

TEST_P(EnvTest, TimesAndFreeSpace) {
  ASSERT_TRUE(WriteWholeFile(*env_, P("t"), "x", false).ok());
  // The time given to SetMTime is what Stat reports back, unchanged.
  ASSERT_TRUE(env_->SetMTime(P("t"), 1000000000).ok());
  EXPECT_EQ(env_->Stat(P("t"))->mtime, 1000000000);
  EXPECT_TRUE(env_->SetMTime(P("none"), 1).IsNotFound());
  Result<uint64_t> free_space = env_->FreeSpace(dir_);
  ASSERT_TRUE(free_space.ok());
  EXPECT_GT(*free_space, 0u);
}

TEST_P(EnvTest, ShareModesConflictBetweenOpenFiles) {
  ASSERT_TRUE(WriteWholeFile(*env_, P("s"), "", false).ok());
  auto a = OpenOk("s", OpenMode::kReadWrite);
  auto b = OpenOk("s", OpenMode::kReadWrite);
  auto c = OpenOk("s", OpenMode::kReadWrite);
  // Two shared holders together keep out an exclusive request. Because no waiting is asked for, it
  // fails at once with LockBusy.
  ASSERT_TRUE(a->SetShareMode(ShareMode::kShared).ok());
  ASSERT_TRUE(b->SetShareMode(ShareMode::kShared).ok());
  EXPECT_TRUE(c->SetShareMode(ShareMode::kExclusive).IsLockBusy());
  // kNone gives up the share mode while the file stays open.
  ASSERT_TRUE(a->SetShareMode(ShareMode::kNone).ok());
  ASSERT_TRUE(b->SetShareMode(ShareMode::kNone).ok());
  ASSERT_TRUE(c->SetShareMode(ShareMode::kExclusive).ok());
  EXPECT_TRUE(a->SetShareMode(ShareMode::kShared).IsLockBusy());
  c.reset();  // closing releases
  // b is still open but at kNone, and an open file without a share mode does not block an
  // exclusive one.
  EXPECT_TRUE(a->SetShareMode(ShareMode::kExclusive).ok());
}

TEST_P(EnvTest, RangeLocksConflictSplitAndGoWithTheFile) {
  ASSERT_TRUE(WriteWholeFile(*env_, P("r"), "", false).ok());
  auto a = OpenOk("r", OpenMode::kReadWrite);
  auto b = OpenOk("r", OpenMode::kReadWrite);
  const uint64_t kNear31 = (uint64_t{1} << 31) - 2;  // where xBase lock offsets sit
  // Going by the calls below, the third argument asks for exclusive and the fourth for waiting.
  // Here a takes byte 2147483646 exclusively.
  ASSERT_TRUE(a->LockRange(kNear31, 1, true, false).ok());
  EXPECT_TRUE(b->LockRange(kNear31, 1, true, false).IsLockBusy());
  // Even a shared request conflicts with another owner's exclusive byte.
  EXPECT_TRUE(b->LockRange(kNear31, 1, false, false).IsLockBusy());
  // The neighbouring byte 2147483647 is free: only overlapping ranges conflict.
  EXPECT_TRUE(b->LockRange(kNear31 + 1, 1, true, false).ok());
  EXPECT_TRUE(a->LockRange(kNear31, 1, true, false).ok());  // an owner never conflicts with itself

  ASSERT_TRUE(a->LockRange(5000000000, 100, false, false).ok());  // beyond 2^32
  EXPECT_TRUE(b->LockRange(5000000050, 10, false, false).ok());   // readers share
  // The range 5000000090..5000000109 overlaps a's shared range 5000000000..5000000099 at bytes
  // 90..99, so an exclusive request there is busy.
  EXPECT_TRUE(b->LockRange(5000000090, 20, true, false).IsLockBusy());

  ASSERT_TRUE(a->LockRange(100, 100, true, false).ok());
  // a held bytes 100..199. Unlocking 140..159 splits that hold into 100..139 and 160..199, so 150
  // is free while 120 and 180 stay held.
  ASSERT_TRUE(a->UnlockRange(140, 20).ok());
  EXPECT_TRUE(b->LockRange(150, 1, true, false).ok());
  EXPECT_TRUE(b->LockRange(120, 1, true, false).IsLockBusy());
  EXPECT_TRUE(b->LockRange(180, 1, true, false).IsLockBusy());

  // A zero-length range is rejected.
  EXPECT_TRUE(a->LockRange(0, 0, true, false).IsInvalidArgument());
  // Closing a drops every range it held, including both halves of the split.
  a.reset();
  EXPECT_TRUE(b->LockRange(kNear31, 1, true, false).ok());
  EXPECT_TRUE(b->LockRange(100, 100, true, false).ok());
}

TEST_P(EnvTest, WaitingLockIsGrantedOnRelease) {
  ASSERT_TRUE(WriteWholeFile(*env_, P("w"), "", false).ok());
  auto a = OpenOk("w", OpenMode::kReadWrite);
  auto b = OpenOk("w", OpenMode::kReadWrite);
  ASSERT_TRUE(a->LockRange(10, 1, true, false).ok());
  Status waited;
  // b asks with waiting on, from its own thread, while a holds byte 10.
  std::thread waiter([&] { waited = b->LockRange(10, 1, true, true); });
  // Whether this unlock lands before or after the thread asks, the waiting request must end up
  // granted.
  ASSERT_TRUE(a->UnlockRange(10, 1).ok());
  waiter.join();
  EXPECT_TRUE(waited.ok()) << waited.ToString();
  // After the join, b holds byte 10 exclusively, so even a shared request from a is busy.
  EXPECT_TRUE(a->LockRange(10, 1, false, false).IsLockBusy());
}

QV_HOST_AND_MEMORY(EnvTest);

}  // namespace
}  // namespace qv::fs
