// TERMINAL and INSTALL_B end to end: the program group of a workstation
// (once), the instructions, and the backup utility's folders and copies.
#include <gtest/gtest.h>

#include <filesystem>

#include "install_fixture.h"

namespace qv::install::testing {
namespace {

using qv::testing::ReadHostFile;

// The closing line has no trailing blank because the program drops it from the message.
const std::string kInstructions =
    "Before launching Quorvanta from its Program Group on this computer:\r\n\r\n"
    "1. Make sure the Quorvanta folder on the Server Computer is shared\r\n"
    "with Access Type: FULL.\r\n\r\n"
    "2. Then on this computer mount the Quorvanta folder of the server\r\n"
    "at /mnt/quorvanta, read and write (it is drive F), and list it\r\n"
    "in /etc/fstab so that it is mounted again at logon.\r\n\r\n"
    "3. Then start \"Quorvanta Scheduler\" from the applications menu:\r\n"
    "it runs in F: (/mnt/quorvanta).\r\n"
    "To use another folder, change its Path and QUORVANTA_DRIVES in\r\n"
    "~/.local/share/applications/quorvanta-f.desktop";  // MSG trims the last blank

class WorkstationTest : public InstallTest {};

TEST_F(WorkstationTest, TerminalTwiceMakesTheGroupOnceAndStaysInTheProgram) {
  // Running the work station row twice in one run shows both that the program stays open (one EVAL
  // after each) and that the second run finds the group already there.
  Outcome run =
      Run("choose Install>Work station\neval \"between\"\nchoose Install>Work station\n"
          "eval \"after\"\n");
  EXPECT_EQ(run.code, 1);
  // A workstation's group goes under the Windows folder's own Start Menu (windows_folder_ defaults
  // to C:\WINDOWS), not into the all-users group of a server install.
  const std::string group = C("WINDOWS/Start Menu/Programs/Quorvanta/");
  EXPECT_EQ(ReadHostFile(group + "Quorvanta Scheduler.lnk"),
            ReadHostFile(Media("exe/Quorvanta Scheduler.lnk")));
  EXPECT_EQ(ReadHostFile(group + "d.exe"), ReadHostFile(Media("exe/d.exe")));
  // The second run first reports the existing group, then gives the instructions and the
  // completion message again.
  EXPECT_EQ(Messages(run.lines),
            (std::vector<std::string>{kInstructions, "Work Station Setup Complete.",
                                      "Quorvanta already has a Program Group\r\nAny changes to it "
                                      "will have to be done manually.",
                                      kInstructions, "Work Station Setup Complete."}));
  EXPECT_EQ(run.Only({"EVAL"}).size(), 2u);
}

TEST_F(WorkstationTest, BackupUtilityCopiesEveryFolderAndCreatesTheEmptyOne) {
  Outcome run = Run("choose Install>Backup utility\neval \"after\"\n");
  const std::string backup = C("Program Files/Accessories/backup");
  ExpectCopied(Media("backup"), backup);
  ExpectCopied(Media("backup/reports"), backup + "/reports");
  ExpectCopied(Media("backup/system"), backup + "/system");
  // The catalogs folder has no media files but must still be created, and it must be left empty.
  EXPECT_TRUE(std::filesystem::is_directory(backup + "/system/catalogs"));
  EXPECT_TRUE(std::filesystem::is_empty(backup + "/system/catalogs"));
  EXPECT_EQ(Messages(run.lines), std::vector<std::string>{"Backup installed"});
  EXPECT_EQ(run.Only({"EVAL"}).size(), 1u);
}

TEST_F(WorkstationTest, BackupUtilityRefusesAWindowsFolderNamedWinnt) {
  // A Windows folder named WINNT leads to the refusal message, and no backup folder is created.
  windows_folder_ = "C:\\WINNT";
  Outcome run = Run("choose Install>Backup utility\n");
  EXPECT_EQ(Messages(run.lines), std::vector<std::string>{"For Windows 98 and ME only"});
  EXPECT_FALSE(std::filesystem::exists(C("Program Files/Accessories/backup")));
}

}  // namespace
}  // namespace qv::install::testing
