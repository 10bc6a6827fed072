// Every refusal of the install command ends it before any folder is created
// or file copied, with its message (none for a declined question or dialog).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "install_fixture.h"

namespace qv::install::testing {
namespace {

class InstallRefusalsTest : public InstallTest {};

// Each case gets its own drives, so no case depends on what an earlier case left behind.
TEST_F(InstallRefusalsTest, EachRefusalLeavesTheDrivesAsTheyWere) {
  struct Case {
    const char* name;
    std::function<void(FreshDrives&)> prepare;
    std::string script;
    std::vector<std::string> messages;
    bool program_ends = false;
  };
  const Case cases[] = {
      {"update without company.dbf",
       nullptr,
       "choose Install>Update an installation\n",
       {"Before proceeding make sure you exit \r\n  Quorvanta on all Work Stations.",
        "Quorvanta not loaded in C:\\Quorvanta_Scheduler..can NOT update"}},
      {"new install over exe\\a.exe",
       [](FreshDrives& t) {
         // Only this case leaves an installation folder, holding an installed exe\a.exe, for the
         // new install to refuse.
         std::filesystem::create_directories(t.C("Quorvanta_Scheduler/exe"));
         qv::testing::WriteHostFile(t.C("Quorvanta_Scheduler/exe/a.exe"), "installed");
       },
       "choose Install>New installation\n",
       {"Quorvanta already loaded in this folder...try another folder or delete folder and try "
        "again"}},
      {"payroll answered No", nullptr, "answer no\nchoose Install>Payroll tax tables\n", {}},
      {"payroll by default", nullptr, "choose Install>Payroll tax tables\n", {}},
      {"dialog cancelled", nullptr, "answer cancel\nchoose Install>Install with demo data\n", {}},
      {"unmapped drive",
       nullptr,
       "answer drive F\nanswer ok\nchoose Install>New installation\n",
       {"Drive F not available."}},
      {"drive that cannot be written",
       [](FreshDrives& t) { t.faults_.SetReadOnly(t.D()); },
       "answer drive D\nanswer ok\nchoose Install>New installation\n",
       {"Drive D not available."}},
      {"empty folder field",
       nullptr,
       "answer folder\nanswer ok\nchoose Install>Install with demo data\n",
       {"Quorvanta can NOT be installed in the root of drive C:...type a folder, e.g. "
        "\\Quorvanta_Scheduler"}},
      {"the drive's root by a detour",
       nullptr,
       "answer drive D\nanswer folder \\shop\\..\nanswer ok\nchoose Install>New installation\n",
       {"Quorvanta can NOT be installed in the root of drive D:...type a folder, e.g. "
        "\\Quorvanta_Scheduler"}},
      {"forbidden characters",
       nullptr,
       "answer folder Point:of*Sale\nanswer ok\nchoose Install>New installation\n",
       {"Folder C:\\Point:of*Sale can NOT be a folder on a Windows drive...try another folder"}},
      {"above the root",
       nullptr,
       "answer folder \\x\\..\\..\\outside\nanswer ok\nchoose Install>New installation\n",
       {"Folder C:\\x\\..\\..\\outside can NOT be a folder on a Windows drive...try another "
        "folder"}},
      {"small drive, new install",
       [](FreshDrives& t) { t.faults_.SetFreeSpace(2500000); },
       "choose Install>Install with demo data\n",
       {"13 MegaBytes Required...Remaining Hard Diskspace is 2.500 MegaBytes"},
       true},
      {"small drive, payroll tables",
       [](FreshDrives& t) { t.faults_.SetFreeSpace(4999999); },
       "answer yes\nchoose Install>Payroll tax tables\n",
       {"This will delete all state and federal payroll tax tables\r\n and will replace them "
        "with federal and New Mexico tables\r\n for the current year...Proceed?" /* asked */,
        "5 MegaBytes Required...Remaining Hard Diskspace is 5.000 MegaBytes"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDrives t;
    // The empty run does start-up's own copy first, so that copy is in the baseline and not
    // counted as a change made by the refusal.
    ASSERT_EQ(t.Run("").code, 1);  // start-up's own copy, for the baseline
    // Preparing before the snapshots puts the prepared files into the baseline as well.
    if (c.prepare) c.prepare(t);
    const std::vector<std::string> c_before = Tree(t.C());
    const std::vector<std::string> d_before = Tree(t.D());
    // The appended eval gives an EVAL line only if the program is still running after the refusal;
    // the two cases short of free space end the program.
    Outcome run = t.Run(c.script + "eval \"still running\"\n");
    EXPECT_EQ(run.code, 1);
    std::vector<std::string> messages = Messages(run.lines);
    // The question is no message box; the table lists it only to show it was asked.
    std::vector<std::string> expected;
    for (const std::string& m : c.messages)
      if (m.find("...Proceed?") == std::string::npos) expected.push_back(m);
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(Tree(t.C()), c_before);
    EXPECT_EQ(Tree(t.D()), d_before);
    // The default installation folder exists only in the case whose prepare created it, the one
    // named after a.exe; every other refusal leaves it uncreated.
    EXPECT_TRUE(std::filesystem::is_directory(t.C("Quorvanta_Scheduler")) ==
                (c.prepare != nullptr && std::string(c.name).find("a.exe") != std::string::npos));
    const bool ran_on = !run.Only({"EVAL"}).empty();
    EXPECT_EQ(ran_on, !c.program_ends);
  }
}

}  // namespace
}  // namespace qv::install::testing
