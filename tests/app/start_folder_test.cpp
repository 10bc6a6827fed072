// Where the program starts: a folder holding the menu table wins; elsewhere
// an installed program starts in the media installed beside its binary.
#include "app/start_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "build_info.h"
#include "testing/testing.h"

namespace qv::app {
namespace {

TEST(StartFolder, MenuTableHereElseTheInstalledMediaElseHere) {
  qv::testing::TempDir dir;
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  const std::string bin = dir.Sub("prefix/bin");
  const std::string media =
      (std::filesystem::path(bin) / build::kBinToData / "media").lexically_normal().string();
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(media);
  std::filesystem::create_directories(dir.Sub("home"));
  std::filesystem::create_directories(dir.Sub("cd"));
  qv::testing::WriteHostFile(dir.Sub("cd/menuset.dbf"), "");
  const std::string exe = bin + "/quorvanta-setup";

  // Not installed yet: the media folder holds no menu table.
  EXPECT_EQ(InstalledMedia(*env, exe), "");
  EXPECT_EQ(StartFolder(*env, dir.Sub("home"), exe), dir.Sub("home"));

  qv::testing::WriteHostFile(media + "/MENUSET.DBF", "");  // found in any case
  EXPECT_EQ(InstalledMedia(*env, exe), media);
  struct Case {
    std::string cwd;
    std::string exe;
    std::string start;
  };
  const Case cases[] = {
      {dir.Sub("home"), exe, media},           // the desktop's menu, a shell anywhere
      {dir.Sub("cd"), exe, dir.Sub("cd")},     // a media folder of its own
      {dir.Sub("home"), "", dir.Sub("home")},  // the binary's path unknown
      {dir.Sub("home"), "quorvanta-setup", dir.Sub("home")},  // not absolute
      {dir.Sub("gone"), exe, media},                          // an unreadable current folder
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartFolder(*env, c.cwd, c.exe), c.start) << c.cwd << " " << c.exe;
  }
}

}  // namespace
}  // namespace qv::app
