// Started on the installation media, no menu row writes into it: each row
// is chosen with the answers a user would give, in a run of its own, on a
// copy of the built media, and the media's tree (names, times, bytes) is the
// same afterwards. The company rows, with no installation in the start
// folder, refuse in one message and do nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "install_fixture.h"

namespace qv::install::testing {
namespace {

using qv::testing::ReadHostFile;

// Every entry below root: its relative name, then "folder" or its time and bytes.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> entries;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = std::filesystem::relative(e.path(), root).generic_string();
    if (e.is_directory()) {
      entries[name] = "folder";
      continue;
    }
    entries[name] = std::to_string(e.last_write_time().time_since_epoch().count()) + " " +
                    ReadHostFile(e.path().string());
  }
  return entries;
}

// The names whose entry was added, removed or changed between two snapshots.
std::vector<std::string> Changes(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
  std::vector<std::string> names;
  for (const auto& [name, entry] : before) {
    auto it = after.find(name);
    if (it == after.end())
      names.push_back("removed " + name);
    else if (it->second != entry)
      names.push_back("changed " + name);
  }
  for (const auto& [name, entry] : after) {
    if (!before.count(name)) names.push_back("added " + name);
  }
  return names;
}

// What a user must look at and close: message boxes, questions, dialogs and
// run-time errors.
std::vector<std::string> Dialogs(const InstallTest::Outcome& run) {
  return run.Only({"MESSAGE", "QUESTION", "DIALOG", "ERROR"});
}

// The company rows with the answers a user would type into their prompts.
const char* const kCompanyRows[] = {
    "answer value 1\nanswer ok\nchoose Company>Choose the company\n",
    "answer value 7\nanswer ok\nanswer value 12/13/26\nanswer ok\nchoose Company>New company\n",
    "answer yes\nchoose Company>Re-index>Ask first\n",
    "choose Company>Re-index>All data files\n",
    "answer select 1\nanswer ok\nchoose Company>Re-index>Choose files, print structures\n",
    "choose Company>Re-index>Main files only\n",
    "choose Company>Build the data dictionary\n",
};

class MediaUntouchedTest : public InstallTest {
 protected:
  MediaUntouchedTest() {
    media_root_ = dir_.Sub("media");
    std::filesystem::copy(Media(), media_root_, std::filesystem::copy_options::recursive);
  }
};

// The refusal names what to do: install first, or, once an installation is
// in drive C's default folder, start the setup there.
TEST_F(MediaUntouchedTest, CompanyRowsRefuseOnceWhereThereIsNoInstallation) {
  ASSERT_EQ(Run("").code, 1);  // start-up's own copy into drive C, for the baseline
  const auto before = Snapshot(media_root_);
  const std::string no_installation =
      "There is no Quorvanta installation in E:\\, so there are no companies to work on here.\r\n";
  for (const bool installed : {false, true}) {
    if (installed) {
      ASSERT_EQ(Run("answer ok\nchoose Install>Install with demo data\n").code, 1);
    }
    const std::vector<std::string> c_before = Tree(C());
    for (const char* row : kCompanyRows) {
      SCOPED_TRACE(row);
      Outcome run = Run(row);
      EXPECT_EQ(Dialogs(run).size(), 1u) << "one dialog, and no prompt before it";
      EXPECT_EQ(Messages(run.lines),
                std::vector<std::string>{
                    no_installation +
                    (installed ? "Start the setup from the installation's folder, "
                                 "C:\\Quorvanta_Scheduler."
                               : "Install Quorvanta first (Install > New installation), then "
                                 "start the setup from the installation's folder.")});
      EXPECT_EQ(Tree(C()), c_before) << "nothing is written anywhere";
    }
  }
  EXPECT_TRUE(Tree(Runtime()).empty()) << "no lock report was needed";
  EXPECT_EQ(Changes(before, Snapshot(media_root_)), std::vector<std::string>{});
}

TEST_F(MediaUntouchedTest, NoMenuRowWritesIntoTheMedia) {
  const auto before = Snapshot(media_root_);
  // The rows that need no installation, then the installs (each ends the
  // program), then every row again with an installation on drive C.
  std::vector<std::string> rows = {
      "choose Help>About\n",
      "choose Install>Drives of this computer\n",
      "choose Install>Work station\n",
      "choose Install>Backup utility\n",
      "choose Conversion>Print the conversion protocol\n",
      "choose Conversion>Convert the data only\n",
      "answer ok\nchoose Install>Update an installation\n",
      "answer yes\nanswer ok\nchoose Install>Payroll tax tables\n",
      "answer ok\nchoose Install>Install with demo data\n",
      "answer ok\nchoose Install>New installation\n",
      "answer ok\nchoose Install>Update an installation\n",
      "answer yes\nanswer ok\nchoose Install>Payroll tax tables\n",
      "answer ok\nchoose Conversion>Install for the conversion\n",
      "answer yes\nanswer ok\nchoose Conversion>Convert ZENTHOR data\n",
      "choose Conversion>Convert the data only\n",
  };
  rows.insert(rows.end(), std::begin(kCompanyRows), std::end(kCompanyRows));
  rows.push_back("answer yes\nchoose Help>Exit\n");
  for (const std::string& row : rows) {
    SCOPED_TRACE(row);
    Run(row);
    ASSERT_EQ(Changes(before, Snapshot(media_root_)), std::vector<std::string>{});
  }
  EXPECT_TRUE(std::filesystem::exists(C("Quorvanta_Scheduler/company.dbf")));
}

}  // namespace
}  // namespace qv::install::testing
