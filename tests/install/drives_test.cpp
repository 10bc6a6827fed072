// DRIVES and its helpers over a drive map: the roots in letter order, the
// kind of each drive, a drive whose folder has gone, the 78-character
// buffer, and the alert when the kernel library does not load.
#include "install/drives.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "install_fixture.h"

namespace qv::install::testing {
namespace {

class DrivesTest : public InstallTest {};

TEST_F(DrivesTest, OneBoxPerDriveInLetterOrderAndAGoneFolderDoesNotExist) {
  std::filesystem::remove_all(D());  // drive D's folder has gone
  Outcome run = Run("choose Install>Drives of this computer\neval GETLOCALDRIVES()\n");
  const std::vector<std::string> messages = Messages(run.lines);
  ASSERT_EQ(messages.size(), 3u);
  // The kinds of C and E depend on the host's file system; D's does not.
  EXPECT_EQ(messages[0].rfind("C:\\ - ", 0), 0u) << messages[0];
  EXPECT_EQ(messages[1], "D:\\ - D:\\ does not exist");
  EXPECT_EQ(messages[2].rfind("E:\\ - ", 0), 0u) << messages[2];
  for (const std::string& m : {messages[0], messages[2]}) {
    const std::string kind = m.substr(6);
    EXPECT_TRUE(kind == "Hard Drive" || kind == "RAM Drive" || kind == "Network Drive" ||
                kind == "Removable Media" || kind == "CD ROM Drive" || kind.empty())
        << m;
  }
  EXPECT_EQ(run.Only({"EVAL"}), std::vector<std::string>{"EVAL\tA\t{array 3}"});
}

TEST_F(DrivesTest, TheBufferHoldsNineteenRootsAndTheFinalNul) {
  fs::DriveMap map;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const std::string folder = dir_.Sub(std::string("drive_") + letter);
    std::filesystem::create_directories(folder);
    map.roots[letter] = folder;
  }
  fs::WinFs fs(*host_, map);
  std::string buffer(78, ' ');
  EXPECT_EQ(LogicalDriveStrings(fs, 78, buffer), 24 * 4);
  std::string expected;
  for (char letter = 'C'; letter < 'C' + 19; ++letter)
    expected += std::string(1, letter) + ":\\" + '\0';
  expected += '\0';
  expected += std::string(78 - expected.size(), ' ');
  EXPECT_EQ(buffer, expected);

  fs::DriveMap three;
  three.roots = {{'A', dir_.Sub("drive_C")}, {'C', dir_.Sub("drive_D")}, {'D', dir_.Sub("gone")}};
  fs::WinFs small(*host_, three);
  buffer.assign(78, ' ');
  EXPECT_EQ(LogicalDriveStrings(small, 78, buffer), 12);
  EXPECT_EQ(buffer.substr(0, 13), std::string("A:\\\0C:\\\0D:\\\0\0", 13));
  EXPECT_EQ(DriveTypeOf(small, "D:\\"), 1);
  EXPECT_EQ(DriveTypeOf(small, "Q:\\"), 1);
}

TEST_F(DrivesTest, ALibraryThatDoesNotLoadGivesTheAlertAndNoDrives) {
  loader_ = [](std::string_view name) -> int64_t { return name == "kernel32.dll" ? 2 : 0x1000; };
  Outcome run =
      Run("choose Install>Drives of this computer\neval GETLOCALDRIVES()\n"
          "eval GETDRIVETYPE(\"C:\\\")\n");
  EXPECT_EQ(
      run.Only({"MESSAGE"}),
      (std::vector<std::string>{"MESSAGE\talert\tAlert\tError code: 2 loading kernel32.dll",
                                "MESSAGE\talert\tAlert\tError code: 2 loading kernel32.dll",
                                "MESSAGE\talert\tAlert\tError code: 2 loading kernel32.dll"}));
  EXPECT_EQ(run.Only({"EVAL"}),
            (std::vector<std::string>{"EVAL\tA\t{array 0}", "EVAL\tC\tC:\\\\"}));
}

}  // namespace
}  // namespace qv::install::testing
