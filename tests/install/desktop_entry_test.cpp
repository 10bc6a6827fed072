// The launchers the installs write for a Linux desktop: the program group
// and desktop shortcut of a new install, the workstation's entry, and entry
// texts that the desktop's own validator accepts whatever the paths hold.
#include "install/desktop_entry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "install_fixture.h"

namespace qv::install::testing {
namespace {

using qv::testing::ReadHostFile;
using qv::testing::WriteHostFile;

// Sends the validator's combined output to a side file and passes only on exit status 0 with an
// empty report, so warnings fail the check too.
bool Validates(const std::string& file, std::string* report) {
  const std::string out = file + ".report";
  const int status =
      std::system(("desktop-file-validate '" + file + "' > '" + out + "' 2>&1").c_str());
  *report = ReadHostFile(out);
  return status == 0 && report->empty();
}

// command -v returns 0 only when the validator is on PATH, which lets tests skip the check instead
// of failing on hosts without it.
bool HaveValidator() { return std::system("command -v desktop-file-validate > /dev/null") == 0; }

// A home with a desktop, and the user's data folder inside it.
class DesktopEntryTest : public InstallTest {
 protected:
  // Run looks names up only in environment_, so these entries steer launchers into
  // home/data/applications and home/Desktop inside the temporary folder.
  DesktopEntryTest() {
    std::filesystem::create_directories(dir_.Sub("home/Desktop"));
    environment_["HOME"] = dir_.Sub("home");
    environment_["XDG_DATA_HOME"] = dir_.Sub("home/data");
  }
  // The menu folder that the XDG_DATA_HOME above implies.
  std::string Applications(const std::string& name) const {
    return dir_.Sub("home/data/applications/" + name);
  }
};

TEST_F(DesktopEntryTest, NewInstallPutsItsLauncherInTheMenuAndOnTheDesktop) {
  struct Case {
    bool shortcut;
    bool on_desktop;
  };
  // Each case gets its own FreshDrives with the same HOME setup and answers the shortcut question;
  // the menu entry is checked either way, and the desktop copy must exist only when shortcut is
  // on.
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    FreshDrives drives;
    drives.environment_["HOME"] = drives.dir_.Sub("home");
    drives.environment_["XDG_DATA_HOME"] = drives.dir_.Sub("home/data");
    std::filesystem::create_directories(drives.dir_.Sub("home/Desktop"));
    drives.Run(std::string("answer shortcut ") + (c.shortcut ? "on" : "off") +
               "\nanswer ok\nchoose Install>New installation\n");
    const std::string name = "quorvanta-c-quorvanta_scheduler.desktop";
    const std::string entry = ReadHostFile(drives.dir_.Sub("home/data/applications/" + name));
    EXPECT_NE(entry.find("Path=" + drives.C("Quorvanta_Scheduler") + "\n"), std::string::npos)
        << entry;
    // Exec passes the drive map through env as one quoted argument, here mapping C to the
    // fixture's c folder.
    EXPECT_NE(entry.find("Exec=env \"QUORVANTA_DRIVES=C=" + drives.dir_.Sub("c") + "\" "),
              std::string::npos)
        << entry;
    EXPECT_EQ(std::filesystem::exists(drives.dir_.Sub("home/Desktop/" + name)), c.on_desktop);
    std::string report;
    if (HaveValidator()) {
      EXPECT_TRUE(Validates(drives.dir_.Sub("home/data/applications/" + name), &report)) << report;
    }
    // The installation's folder holds the menu table, so the launcher's
    // program starts there as on the media.
    EXPECT_TRUE(std::filesystem::exists(drives.C("Quorvanta_Scheduler/menuset.dbf")));
  }
}

TEST_F(DesktopEntryTest, WorkstationWritesItsLauncherOnceForTheMountedServerFolder) {
  Run("choose Install>Work station\n");
  const std::string entry = ReadHostFile(Applications("quorvanta-f.desktop"));
  // The entry starts in the mounted server folder, and its drive map adds F there after C.
  EXPECT_NE(entry.find("Path=/mnt/quorvanta\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("QUORVANTA_DRIVES=C=" + dir_.Sub("c") + ";F=/mnt/quorvanta"),
            std::string::npos)
      << entry;
  // A second run finds the program group and leaves the user's changes.
  WriteHostFile(Applications("quorvanta-f.desktop"), "changed by the user");
  Run("choose Install>Work station\n");
  EXPECT_EQ(ReadHostFile(Applications("quorvanta-f.desktop")), "changed by the user");
}

TEST(DesktopEntryText, OddPathsStayOneArgumentAndValidate) {
  // Skipped, not failed, without the validator, because the test's last check rests on it.
  if (!HaveValidator()) GTEST_SKIP() << "desktop-file-validate missing (scripts/deps.sh)";
  qv::testing::TempDir dir;
  // The fields hold spaces, a percent sign, backslashes, a dollar and backquotes, which the
  // desktop entry format treats specially.
  const Launcher launcher{"x.desktop",
                          "Quorvanta Scheduler",
                          "Quorvanta in C:\\Quorvanta 100%",
                          "/opt/my apps/quorvanta-setup",
                          "C=/home/a b/c;D=/srv/$x`y`\\z",
                          "/home/a b/c/Quorvanta 100%"};
  const std::string text = DesktopEntryText(launcher);
  // Inside the quoted Exec argument each backslash, dollar and backquote gets a backslash, and the
  // general string escape then doubles every backslash: $ ends up as two backslashes then $ in the
  // file, and one backslash ends up as four.
  EXPECT_NE(
      text.find("Exec=env \"QUORVANTA_DRIVES=C=/home/a b/c;D=/srv/\\\\$x\\\\`y\\\\`\\\\\\\\z\" "
                "\"/opt/my apps/quorvanta-setup\"\n"),
      std::string::npos)
      << text;
  // Comment gets only the general string escape: one backslash becomes two, and % is left as it
  // is.
  EXPECT_NE(text.find("Comment=Quorvanta in C:\\\\Quorvanta 100%\n"), std::string::npos) << text;
  WriteHostFile(dir.Sub("x.desktop"), text);
  std::string report;
  EXPECT_TRUE(Validates(dir.Sub("x.desktop"), &report)) << report << text;
}

}  // namespace
}  // namespace qv::install::testing
