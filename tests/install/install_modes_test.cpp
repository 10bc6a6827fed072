// INSTALL_S in each mode, end to end on the built media: the folder tree,
// every copied file byte for byte, the messages in their order, the meter,
// and how the run ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "install_fixture.h"

namespace qv::install::testing {
namespace {

using qv::testing::ReadHostFile;
using qv::testing::WriteHostFile;

constexpr const char* kGroup = "Documents and Settings/All Users/Start Menu/Programs/Quorvanta/";
constexpr const char* kDesktop = "Documents and Settings/All Users/Desktop/";
const std::string kShortcutName = "Quorvanta Scheduler.lnk";
const std::string kUninstall =
    "In the event you wish to uninstall Quorvanta, delete the \r\nthe folder where Quorvanta is "
    "installed and any shortcut \r\nor Start Menu path to Quorvanta";

// Files of a folder, or those whose name ends in suffix.
int64_t FileCount(const std::string& dir, const std::string& suffix = "") {
  int64_t n = 0;
  if (!std::filesystem::exists(dir)) return 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    n += entry.is_regular_file() && name.size() >= suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
  return n;
}

std::string Hint(const std::string& place) {
  return "Before launching Quorvanta  for the first time:\r\nRight Click on \"Quorvanta\".\r\n"
         "Choose \"Properties\".\r\nChoose \"Program\" tab.\r\n"
         "Change \"Cmd Line:  C:\\Quorvanta\\exe\\a.exe\" to \"Cmd Line:  " +
         place + "\\exe\\a.exe\"\r\nChange \"Working:  C:\\Quorvanta\" to \"Working:  " + place +
         "\"";
}

class InstallModesTest : public InstallTest {};

// With no answers the run takes the defaults, and the installation lands in
// C:\Quorvanta_Scheduler; exit code 1 together with the closing WINDOW_CLOSED line shows the
// install also ended the program.
TEST_F(InstallModesTest, DemoDataWithThePresetsInstallsEverythingAndEndsTheProgram) {
  Outcome run = Run("choose Install>Install with demo data\n");
  EXPECT_EQ(run.code, 1);
  const std::string root = C("Quorvanta_Scheduler");
  // The media's main folder is copied into the installation's root itself, and the lower-case
  // media folders land under upper-case names such as EXE and FW.
  ExpectCopied(Media("QUORVA~1"), root);
  ExpectCopied(Media("exe"), root + "/EXE");
  ExpectCopied(Media("fw"), root + "/FW");
  ExpectCopied(Media("demo"), root + "/1.co");
  ExpectCopied(Media("demo/clmfoto"), root + "/1.co/clmfoto");
  ExpectCopied(Media("DRV-ME"), root + "/DRV-ME");
  ExpectCopied(Media("DRV-XP"), root + "/DRV-XP");
  // These folders must exist, but only their presence is checked here, not their contents.
  for (const char* folder : {"EXE", "FW", "1.co/payroll", "1.co/prmfoto"}) {
    EXPECT_TRUE(std::filesystem::is_directory(root + "/" + folder)) << folder;
  }
  // The same shortcut file from the media's exe folder goes both into the program group and onto
  // the all-users desktop.
  EXPECT_EQ(ReadHostFile(C(kGroup + kShortcutName)), ReadHostFile(Media("exe/" + kShortcutName)));
  EXPECT_EQ(ReadHostFile(C(kGroup + std::string("d.exe"))), ReadHostFile(Media("exe/d.exe")));
  EXPECT_EQ(ReadHostFile(C(kDesktop + kShortcutName)), ReadHostFile(Media("exe/" + kShortcutName)));
  EXPECT_FALSE(std::filesystem::exists(C("readB4"))) << "no empty marker file in C:\\";

  // The messages come in this exact order, and kUninstall must match byte for byte, including its
  // \r\n breaks.
  EXPECT_EQ(Messages(run.lines),
            (std::vector<std::string>{"Done...Program Group Quorvanta Created.",
                                      "Done...Shortcut placed on Desktop.", kUninstall}));
  // The total counts the fonts twice (they are in the main folder too); the
  // first copy after start-up's is number 2.
  const int64_t total = FileCount(Media("QUORVA~1")) + FileCount(Media("QUORVA~1"), ".ttf") +
                        FileCount(Media("exe")) + FileCount(Media("fw")) +
                        FileCount(Media("demo")) + FileCount(Media("demo/clmfoto")) +
                        FileCount(Media("DRV-ME")) + FileCount(Media("DRV-XP"));
  // Only keeps the transcript lines whose event is listed; the METER line has an empty field
  // between its two tabs, before the heading.
  const std::vector<std::string> meter = run.Only({"METER", "METER_TOTAL", "METER_END"});
  EXPECT_EQ(meter,
            (std::vector<std::string>{"METER\t\tInstalling Quorvanta with Demo Data",
                                      "METER_TOTAL\t" + std::to_string(total), "METER_END\tdone"}));
  const std::vector<std::string> positions = run.Only({"METER_POS"});
  // Asserted first so that the indexing below stays in range.
  ASSERT_GE(positions.size(), 2u);
  EXPECT_EQ(positions[0], "METER_POS\t0");  // as the total is set
  EXPECT_EQ(positions[1], "METER_POS\t2");
  // The fonts come with the main folder and are not copied again: the
  // counter ends short of the total.
  const int64_t copies = total - FileCount(Media("QUORVA~1"), ".ttf");
  // Worked example: 10 main files of which 2 are fonts, plus 30 others, gives total 10 + 2 + 30 =
  // 42 and copies 40; counting starts at 1 for start-up's copy, so the last position is 41.
  EXPECT_EQ(positions.back(), "METER_POS\t" + std::to_string(1 + copies));
  EXPECT_EQ(run.lines.back(), "WINDOW_CLOSED");
}

// The answers pick drive D, folder Shop and no desktop shortcut, then OK; the hint names the
// folder in upper case as D:\SHOP.
TEST_F(InstallModesTest, NewInstallOnDriveDWithAShortFolderShowsTheRelocationHint) {
  Outcome run =
      Run("answer drive D\nanswer folder Shop\nanswer shortcut off\nanswer ok\n"
          "choose Install>New installation\n");
  EXPECT_EQ(run.code, 1);
  ExpectCopied(Media("QUORVA~1"), D("Shop"));
  ExpectCopied(Media("exe"), D("Shop/EXE"));
  // A plain new installation brings no company data, so glm.dbf must not appear in 1.co.
  EXPECT_FALSE(std::filesystem::exists(D("Shop/1.co/glm.dbf")));
  // Turning the shortcut off affects only the desktop copy; the program group is still created.
  EXPECT_TRUE(std::filesystem::exists(C(kGroup + kShortcutName)));
  EXPECT_FALSE(std::filesystem::exists(C(kDesktop + kShortcutName)));
  EXPECT_EQ(Messages(run.lines), (std::vector<std::string>{
                                     "Done...Program Group Quorvanta Created.", Hint("D:\\SHOP")}));
}

TEST_F(InstallModesTest, AFolderWithoutQuorvInItsShortFormGetsTheHintInShortForm) {
  // A leading backslash in the folder answer is accepted, and the folder is made directly below
  // drive C's root.
  Outcome run = Run("answer folder \\Point_of_Sale\nanswer ok\nchoose Install>New installation\n");
  EXPECT_TRUE(std::filesystem::exists(C("Point_of_Sale/EXE/a.exe")));
  const std::vector<std::string> messages = Messages(run.lines);
  ASSERT_EQ(messages.size(), 3u);
  // The hint is the third of three messages; the folder's name has no "QUORV", so the hint uses
  // its short form POINT_~1 instead of the long name.
  EXPECT_EQ(messages[2], Hint("C:\\POINT_~1"));
}

TEST_F(InstallModesTest, UpdateOfADemoInstallKeepsTheOldProgramBesideTheNewOne) {
  // The media is copied to C:\SETUP and started from there, so both runs start on drive C.
  media_on_c_ = true;
  ASSERT_EQ(Run("choose Install>Install with demo data\n").code, 1);
  const std::string root = C("Quorvanta_Scheduler");
  WriteHostFile(root + "/EXE/a.exe", "the old program");
  WriteHostFile(root + "/1.co/glm.dbf", "the company's own data");
  // Removing the two fonts checks that the update brings the fonts again rather than only
  // replacing fonts that are already there.
  std::filesystem::remove(root + "/andalemo.ttf");
  std::filesystem::remove(root + "/qvbar39.ttf");

  Outcome run = Run("answer ok\nchoose Install>Update an installation\n");
  EXPECT_EQ(run.code, 1);
  // The update keeps the old EXE\a.exe as a.exe in the root and puts the media's program in EXE.
  EXPECT_EQ(ReadHostFile(root + "/a.exe"), "the old program");
  EXPECT_EQ(ReadHostFile(root + "/EXE/a.exe"), ReadHostFile(Media("exe/a.exe")));
  EXPECT_EQ(ReadHostFile(root + "/1.co/glm.dbf"), "the company's own data");
  ExpectCopied(Media("QUORVA~1"), root, ".ttf");  // no andalemo.ttf: the fonts come again
  ExpectCopied(Media("QUORVA~1"), root, ".chm");
  // These four files of the main folder are refreshed by the update, while glm.dbf above keeps the
  // company's contents.
  for (const char* name : {"datadict.dbf", "zipcity.dbf", "quorvmen.dbf", "fontinst.exe"}) {
    EXPECT_EQ(ReadHostFile(root + "/" + name),
              ReadHostFile(Media(std::string("QUORVA~1/") + name)));
  }
  EXPECT_EQ(run.Only({"ERROR"}), std::vector<std::string>{});
  EXPECT_EQ(Messages(run.lines),
            (std::vector<std::string>{
                "Before proceeding make sure you exit \r\n  Quorvanta on all Work Stations.",
                "Updating Existing Quorvanta Scheduler...Done"}));
  // The update list is not in the total, so the meter fills before the end.
  const int64_t total = FileCount(Media("QUORVA~1"), ".chm") +
                        FileCount(Media("QUORVA~1"), ".ttf") + FileCount(Media("exe")) +
                        FileCount(Media("fw")) + FileCount(Media("DRV-ME")) +
                        FileCount(Media("DRV-XP"));
  // Exactly one total is set during the update.
  EXPECT_EQ(run.Only({"METER_TOTAL"}),
            std::vector<std::string>{"METER_TOTAL\t" + std::to_string(total)});
  EXPECT_EQ(run.Only({"METER_POS"}).back(), "METER_POS\t" + std::to_string(total));
}

// The old program is looked for in the installation being updated, whatever
// drive the media is in; an installation without one has none to keep.
TEST_F(InstallModesTest, UpdateFromAnotherDriveKeepsTheOldProgramOrSkipsItSilently) {
  // Unlike the test above, media_on_c_ stays false, so both installing and updating run from drive
  // E.
  ASSERT_EQ(Run("choose Install>Install with demo data\n").code, 1);
  const std::string root = C("Quorvanta_Scheduler");
  WriteHostFile(root + "/EXE/a.exe", "the old program");
  Outcome run = Run("choose Install>Update an installation\n");
  EXPECT_EQ(run.Only({"ERROR"}), std::vector<std::string>{});
  EXPECT_EQ(ReadHostFile(root + "/a.exe"), "the old program");
  EXPECT_EQ(Messages(run.lines).back(), "Updating Existing Quorvanta Scheduler...Done");

  // With both copies of a.exe gone there is nothing to keep; the update must still finish without
  // an ERROR line and must not create a root a.exe.
  std::filesystem::remove(root + "/a.exe");
  std::filesystem::remove(root + "/EXE/a.exe");
  run = Run("choose Install>Update an installation\n");
  EXPECT_EQ(run.Only({"ERROR"}), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(root + "/a.exe"));
  EXPECT_EQ(ReadHostFile(root + "/EXE/a.exe"), ReadHostFile(Media("exe/a.exe")));
  EXPECT_EQ(Messages(run.lines).back(), "Updating Existing Quorvanta Scheduler...Done");
}

TEST_F(InstallModesTest, PayrollTablesCopyFourFilesIntoTheRoot) {
  ASSERT_EQ(Run("choose Install>New installation\n").code, 1);
  const std::string root = C("Quorvanta_Scheduler");
  // Overwriting the four payroll files with stale contents lets the test see that each one is
  // replaced by the media's copy.
  for (const char* name : {"taxallow.dbf", "taxtbl.dbf", "taxtbl.idx", "sys.dbf"})
    WriteHostFile(root + "/" + name, "last year");
  // Tree lists names only, so the later comparison ignores changed contents and catches added or
  // removed files alone.
  const std::vector<std::string> before = Tree(C());

  // yes answers the delete-and-replace question, and ok closes the message that follows.
  Outcome run = Run("answer yes\nanswer ok\nchoose Install>Payroll tax tables\n");
  EXPECT_EQ(run.code, 1);
  for (const char* name : {"taxallow.dbf", "taxtbl.dbf", "taxtbl.idx", "sys.dbf"}) {
    EXPECT_EQ(ReadHostFile(root + "/" + name),
              ReadHostFile(Media(std::string("QUORVA~1/") + name)));
  }
  EXPECT_EQ(Tree(C()), before);  // nothing else was added
  // No total is set: the meter stays empty.
  EXPECT_EQ(run.Only({"METER_TOTAL", "METER_POS"}),
            (std::vector<std::string>{"METER_TOTAL\t0", "METER_POS\t0"}));
  EXPECT_EQ(Messages(run.lines),
            std::vector<std::string>{"Updating Quorvanta Payroll Tax Tables...Done"});
}

TEST_F(InstallModesTest, ConversionModeReturnsToTheMenuAndASecondInstallCountsOn) {
  // Both installs run in one program run: the conversion install returns to the menu, so the
  // second script line is still read.
  Outcome run =
      Run("answer folder Quorvanta\nanswer ok\nchoose Conversion>Install for the conversion\n"
          "answer folder Second\nanswer ok\nchoose Install>New installation\n");
  EXPECT_EQ(run.code, 1);
  ExpectCopied(Media("exe"), C("Quorvanta/EXE"));
  // The conversion install left drive C in the Start Menu's programs folder,
  // which holds no file; the drive takes the next install all the same.
  ExpectCopied(Media("exe"), C("Second/EXE"));
  const std::vector<std::string> messages = Messages(run.lines);
  // Seven messages in all: index 0 is the conversion's warning, index 3 its return, and index 4
  // begins the second install.
  ASSERT_EQ(messages.size(), 7u);
  EXPECT_EQ(messages[0], "Please exit Quorvanta on all Work Stations now.");
  EXPECT_EQ(messages[3], "Returning to Conversion");
  EXPECT_EQ(messages[4], "Done...Program Group Quorvanta Created.");
  EXPECT_EQ(messages.back(), Hint("C:\\SECOND"));
  // The second install's counter goes on from the first install's copies,
  // beyond the total at once: its meter shows full from the first copy.
  const std::vector<std::string> meter = run.Only({"METER", "METER_TOTAL", "METER_POS"});
  auto second =
      std::find(meter.begin(), meter.end(), "METER\t\tInstalling new Quorvanta Scheduler");
  // The second heading must be followed by at least three meter lines so that second + 1 to second
  // + 3 can be dereferenced.
  ASSERT_TRUE(second != meter.end() && second + 3 < meter.end());
  // The total is the text after the first tab; for example "METER_TOTAL\t57" gives "57".
  const std::string total = (second + 1)->substr((second + 1)->find('\t') + 1);
  EXPECT_EQ(*(second + 2), "METER_POS\t0");
  // The first position after 0 already equals the total.
  EXPECT_EQ(*(second + 3), "METER_POS\t" + total);
  EXPECT_EQ(run.lines.back(), "WINDOW_CLOSED");
}

}  // namespace
}  // namespace qv::install::testing
