// Small reads of a file held exclusively come from mapped windows of it:
// every read returns the file's bytes wherever it falls against the
// windows (across a window's end, at the file's end, after the file grew,
// over more windows than are kept mapped), and a file cut shorter by
// another process makes the read an error instead of ending the process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fs/detail/mapped_windows.h"
#include "platform/fs/env.h"
#include "testing/testing.h"

namespace qv::fs {
namespace {

using detail::MappedWindows;

constexpr uint64_t kWindow = MappedWindows::kWindowSize;

char ByteAt(uint64_t offset) { return static_cast<char>((offset * 2654435761u) >> 13); }

std::string Pattern(uint64_t offset, size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = ByteAt(offset + i);
  return s;
}

// Writes the pattern at each offset of a sparse file of size bytes (holes
// read as zeros).
void MakeFile(const std::string& path, uint64_t size,
              const std::vector<std::pair<uint64_t, size_t>>& spans) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  for (auto [offset, n] : spans) {
    const std::string bytes = Pattern(offset, n);
    ASSERT_EQ(::pwrite(fd, bytes.data(), n, static_cast<off_t>(offset)), static_cast<ssize_t>(n));
  }
  ::close(fd);
}

std::unique_ptr<File> OpenExclusive(Env& env, const std::string& path) {
  auto file = env.Open(path, OpenMode::kReadWrite);
  EXPECT_TRUE(file.ok()) << file.status().ToString();
  if (!file.ok()) return nullptr;
  EXPECT_TRUE((*file)->SetShareMode(ShareMode::kExclusive).ok());
  return std::move(file).value();
}

std::string Read(File& file, uint64_t offset, size_t n) {
  std::string out(n, '\0');
  size_t got = 0;
  Status s = file.ReadAt(offset, n, out.data(), &got);
  EXPECT_TRUE(s.ok()) << s.ToString();
  out.resize(got);
  return out;
}

TEST(MappedReadTest, ReadsReturnTheFileBytesWhereverTheyFallAgainstTheWindows) {
  qv::testing::TempDir tmp;
  auto env = NewHostEnv();
  const std::string path = tmp.Sub("t.dbf");
  const uint64_t size = 2 * kWindow + 12345;
  MakeFile(path, size, {{0, 8192}, {kWindow - 8192, 16384}, {2 * kWindow - 4096, 12345 + 4096}});
  auto file = OpenExclusive(*env, path);
  ASSERT_NE(file, nullptr);
  struct Case {
    uint64_t offset;
    size_t n;
  };
  const Case cases[] = {
      {0, 512},
      {100, 4096},
      {kWindow - 512, 512},
      {kWindow - 100, 512},
      {kWindow - 1, 4096},
      {kWindow, 512},
      {2 * kWindow - 7, 64},
      {size - 4096, 4096},
      {size - 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(*file, c.offset, c.n), Pattern(c.offset, c.n)) << c.offset << "+" << c.n;
  }
  // Past the end: what is there, as pread gives it.
  EXPECT_EQ(Read(*file, size - 10, 512), Pattern(size - 10, 10));

  // The file grows under its holder: the last window is mapped anew.
  const std::string more = Pattern(size, 3000);
  ASSERT_TRUE(file->WriteAt(size, more).ok());
  EXPECT_EQ(Read(*file, size - 1000, 4000), Pattern(size - 1000, 4000));
}

// More windows than are kept mapped, visited in turn and then at random:
// every read is right whether it is served by a window or by pread.
TEST(MappedReadTest, ReadsOverMoreWindowsThanAreKeptMapped) {
  qv::testing::TempDir tmp;
  auto env = NewHostEnv();
  const std::string path = tmp.Sub("big.dbf");
  const uint64_t windows = MappedWindows::kMaxWindows + 4;
  std::vector<std::pair<uint64_t, size_t>> spans;
  for (uint64_t w = 0; w < windows; ++w) spans.emplace_back(w * kWindow + 1000, 4096);
  MakeFile(path, windows * kWindow, spans);
  auto file = OpenExclusive(*env, path);
  ASSERT_NE(file, nullptr);
  uint64_t state = 7;
  for (int round = 0; round < 3000; ++round) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const uint64_t w = round < 200 ? (round / 10) % windows : (state >> 33) % windows;
    const uint64_t offset = w * kWindow + 1000 + (state >> 20) % 3000;
    ASSERT_EQ(Read(*file, offset, 512).substr(0, 96), Pattern(offset, 96)) << offset;
  }
}

TEST(MappedReadTest, AFileCutShorterByAnotherProcessIsAReadError) {
  qv::testing::TempDir tmp;
  auto env = NewHostEnv();
  const std::string path = tmp.Sub("t.dbf");
  const uint64_t size = 1 << 20;
  MakeFile(path, size, {{0, size}});
  auto file = OpenExclusive(*env, path);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(Read(*file, 900000, 512), Pattern(900000, 512));  // mapped from here on

  // Another program, heedless of the share lock, cuts the file short.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(::truncate(path.c_str(), 4096) == 0 ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  char buf[512];
  size_t got = 0;
  Status s = file->ReadAt(900000, sizeof buf, buf, &got);
  EXPECT_TRUE(s.IsIOError()) << s.ToString();
  EXPECT_NE(s.message().find("cut shorter"), std::string::npos) << s.ToString();
  // The rest is read as it now is: nothing past the end, the start intact.
  EXPECT_EQ(Read(*file, 900000, 512), "");
  EXPECT_EQ(Read(*file, 0, 512), Pattern(0, 512));
}

}  // namespace
}  // namespace qv::fs
