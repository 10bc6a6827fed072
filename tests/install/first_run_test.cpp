// A first run as an administrator meets it: drive C already holds the older
// generation's data, the product is installed with demo data, and the
// company commands are started from the installation before a company is
// chosen, with codes that cannot name a folder, and after a choice. Each
// leaves the data folder as the command says and no scratch files behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "install_fixture.h"

namespace qv::install::testing {
namespace {

using qv::testing::ReadHostFile;
using qv::testing::WriteHostFile;

constexpr char kInstallation[] = "Quorvanta_Scheduler";

class FirstRunTest : public InstallTest {
 protected:
  // Drive C holds only C:\ZENTHOR, as when it is mapped to the folder of
  // the older generation's data.
  void DriveCWithOldData() {
    std::filesystem::create_directories(C("ZENTHOR/1.co"));
    WriteHostFile(C("ZENTHOR/1.co/glm.dbf"), "old ledger");
  }
  // Installs with demo data; later runs start in the installation.
  void Install() {
    ASSERT_EQ(Run("answer ok\nchoose Install>Install with demo data\n").code, 1);
    start_on_c_ = kInstallation;
  }
  std::string Data(const std::string& rel = "") const {
    return C(std::string(kInstallation) + "/" + rel);
  }
};

TEST_F(FirstRunTest, DriveCHoldingDataIsCompletedAndTakesTheInstall) {
  DriveCWithOldData();
  Outcome run = Run("answer ok\nchoose Install>Install with demo data\n");
  EXPECT_EQ(run.Only({"ERROR"}), std::vector<std::string>{})
      << "start-up found C:\\WINDOWS\\system";
  EXPECT_EQ(Messages(run.lines).front(), "Done...Program Group Quorvanta Created.");
  EXPECT_TRUE(std::filesystem::exists(C("WINDOWS/system/ctl3d.dll")));
  EXPECT_TRUE(std::filesystem::exists(Data("company.dbf")));
  EXPECT_EQ(ReadHostFile(C("ZENTHOR/1.co/glm.dbf")), "old ledger");
  // The root gets no stand-in file (a drive with data needs none) and no
  // empty marker file.
  for (const auto& e : std::filesystem::directory_iterator(C())) {
    EXPECT_TRUE(e.is_directory()) << e.path();
  }
}

// Without a chosen company the re-index rows say so once and touch nothing:
// no company bags in the data folder, no placeholder tables, no lock report.
TEST_F(FirstRunTest, CompanyCommandsBeforeAChoiceAskForTheCompanyFirst) {
  Install();
  const std::vector<std::string> before = Tree(Data());
  for (const char* row :
       {"answer yes\nchoose Company>Re-index>Ask first\n",
        "choose Company>Re-index>All data files\n",
        "answer select 1\nanswer ok\nchoose Company>Re-index>Choose files, print structures\n",
        "choose Company>Re-index>Main files only\n"}) {
    SCOPED_TRACE(row);
    Outcome run = Run(row);
    EXPECT_EQ(run.Only({"MESSAGE", "QUESTION", "DIALOG", "ERROR"}).size(), 1u);
    EXPECT_EQ(Messages(run.lines),
              std::vector<std::string>{"Choose the company first (Company > Choose the company)."});
    EXPECT_EQ(Tree(Data()), before);
  }
  // An empty code field chooses nothing and opens nothing.
  Outcome empty = Run("answer value \nanswer ok\nchoose Company>Choose the company\n");
  EXPECT_EQ(empty.Only({"MESSAGE", "QUESTION", "ERROR"}), std::vector<std::string>{});
  EXPECT_EQ(Tree(Data()), before);
}

// Once chosen, the re-index runs and leaves no work list behind.
TEST_F(FirstRunTest, ReindexAfterAChoiceLeavesNoScratchTables) {
  Install();
  const std::vector<std::string> before = Tree(Data());
  Outcome run =
      Run("answer value 1\nanswer ok\nchoose Company>Choose the company\n"
          "choose Company>Re-index>Main files only\n");
  EXPECT_EQ(run.Only({"ERROR"}), std::vector<std::string>{});
  for (const std::string& name : Tree(Data())) {
    if (name.find('/') != std::string::npos) continue;  // the company folders
    EXPECT_TRUE(std::find(before.begin(), before.end(), name) != before.end())
        << name << " was left in the data folder";
  }
}

// Codes that cannot name one folder are refused before the working date is
// asked; a good code makes the company, and its scratch table goes again.
TEST_F(FirstRunTest, NewCompanyRefusesFolderlessCodesBeforeTheWorkingDate) {
  Install();
  const std::vector<std::string> before = Tree(Data());
  for (const char* code : {"..", ".", ".7", "a*b", "CON"}) {
    SCOPED_TRACE(code);
    Outcome run =
        Run(std::string("answer value ") + code + "\nanswer ok\nchoose Company>New company\n");
    EXPECT_EQ(run.Only({"DIALOG"}).size(), 1u) << "only the code was asked";
    const std::vector<std::string> messages = Messages(run.lines);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("No company was set up: ", 0), 0u) << messages[0];
    EXPECT_EQ(Tree(Data()), before);
  }
  Outcome made =
      Run("answer value 7\nanswer ok\nanswer value 12/13/26\nanswer ok\n"
          "choose Company>New company\n");
  EXPECT_EQ(made.Only({"ERROR"}), std::vector<std::string>{});
  EXPECT_TRUE(std::filesystem::exists(Data("7.co/company.dbf")));
  EXPECT_FALSE(std::filesystem::exists(Data("tftemp1.dbf")));
  EXPECT_FALSE(std::filesystem::exists(Data("lock.log")));
}

}  // namespace
}  // namespace qv::install::testing
