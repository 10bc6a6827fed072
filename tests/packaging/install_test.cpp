// The build installed as a package installs it: the files where a Linux
// desktop and man look for them, a desktop entry and an AppStream file the
// validators accept, and programs that run from anywhere with no drive map,
// writing only under the user's own data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "installed_tree.h"

namespace qv::packaging {
namespace {

namespace stdfs = std::filesystem;

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(tree_.error(), ""); }
  InstalledTree& tree_ = InstalledTree::Get();
};

TEST_F(InstallTest, PutsEveryFileWhereTheDesktopLooks) {
  const char* const files[] = {
      "usr/bin/quorvanta-setup",
      "usr/bin/xbtool",
      "usr/share/quorvanta-setup/media/menuset.dbf",
      "usr/share/quorvanta-setup/media/message.dbf",
      "usr/share/quorvanta-setup/media/QUORVA~1/filedict.dbf",
      "usr/share/quorvanta-setup/media/exe/ctl3d.dll",
      "usr/share/quorvanta-setup/old/ZENTHOR",
      "usr/share/applications/com.quorvanta.setup.desktop",
      "usr/share/metainfo/com.quorvanta.setup.metainfo.xml",
      "usr/share/icons/hicolor/scalable/apps/quorvanta-setup.svg",
      "usr/share/icons/hicolor/16x16/apps/quorvanta-setup.png",
      "usr/share/icons/hicolor/48x48/apps/quorvanta-setup.png",
      "usr/share/icons/hicolor/256x256/apps/quorvanta-setup.png",
      "usr/share/man/man1/quorvanta-setup.1.gz",
      "usr/share/man/man1/xbtool.1.gz",
      "usr/share/doc/quorvanta-setup/README.md",
      "usr/share/doc/quorvanta-setup/changelog.gz",
      "usr/share/doc/quorvanta-setup/copyright",
      "usr/share/doc/quorvanta-setup/docs/command-line.md",
      "usr/share/bash-completion/completions/xbtool",
      "usr/share/lintian/overrides/quorvanta-setup",
  };
  for (const char* file : files) {
    EXPECT_TRUE(stdfs::exists(tree_.Path(file))) << file;
  }
  for (const char* program : {"usr/bin/quorvanta-setup", "usr/bin/xbtool"}) {
    struct stat st {};
    ASSERT_EQ(::stat(tree_.Path(program).c_str(), &st), 0) << program;
    EXPECT_EQ(st.st_mode & 0777, 0755u) << program;
  }
  // Data files are readable by everybody and writable by nobody else.
  struct stat st {};
  ASSERT_EQ(::stat(tree_.Path("usr/share/quorvanta-setup/media/menuset.dbf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(InstallTest, DesktopEntryAndAppStreamFileAreValid) {
  if (!OnPath("desktop-file-validate") || !OnPath("appstreamcli")) {
    GTEST_SKIP() << "desktop-file-validate or appstreamcli missing (scripts/deps.sh installs them)";
  }
  const RunResult desktop =
      tree_.Run("desktop-file-validate '" +
                tree_.Path("usr/share/applications/com.quorvanta.setup.desktop") + "'");
  EXPECT_EQ(desktop.code, 0) << desktop.out << desktop.err;
  EXPECT_EQ(desktop.out + desktop.err, "");
  const RunResult metainfo =
      tree_.Run("appstreamcli validate --no-net --pedantic '" +
                tree_.Path("usr/share/metainfo/com.quorvanta.setup.metainfo.xml") + "'");
  EXPECT_EQ(metainfo.code, 0) << metainfo.out << metainfo.err;
  EXPECT_NE(metainfo.out.find("Validation was successful."), std::string::npos) << metainfo.out;
}

TEST_F(InstallTest, InstalledProgramRunsInItsMediaWithNoDriveMap) {
  const std::string before = Snapshot(tree_.Path("usr"));
  const RunResult run = tree_.Run("'" + tree_.Path("usr/bin/quorvanta-setup") + "' --headless",
                                  "choose Help>About\nanswer yes\nchoose Help>Exit\n");
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  const std::string media = tree_.Path("usr/share/quorvanta-setup/media");
  const std::string drive_c = tree_.home() + "/.local/share/quorvanta/c";
  // The About box names the version, the data folder (the media, drive D)
  // and the drive map.
  EXPECT_NE(run.out.find(std::string("Quorvanta setup ") + QV_VERSION), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Qt version: none"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Data folder: D:\\\\ (" + media + ")"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Drives: C=" + drive_c + "; D=" + media), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("EXIT\t0"), std::string::npos) << run.out;
  // Drive C was made with its Windows folders; nothing changed under the prefix.
  EXPECT_TRUE(stdfs::is_directory(drive_c + "/WINDOWS/system")) << drive_c;
  EXPECT_EQ(Snapshot(tree_.Path("usr")), before);
}

TEST_F(InstallTest, BothProgramsTellTheirVersion) {
  const RunResult setup = tree_.Run("'" + tree_.Path("usr/bin/quorvanta-setup") + "' --version");
  EXPECT_EQ(setup.code, 0) << setup.err;
  EXPECT_EQ(setup.out.rfind(std::string("quorvanta-setup ") + QV_VERSION + " (", 0), 0u)
      << setup.out;
  const RunResult tool = tree_.Run("'" + tree_.Path("usr/bin/xbtool") + "' --version");
  EXPECT_EQ(tool.code, 0) << tool.err;
  EXPECT_EQ(tool.out.rfind(std::string("xbtool ") + QV_VERSION + " (", 0), 0u) << tool.out;
  // And the installed xbtool works from anywhere with no drive map.
  const RunResult eval = tree_.Run("'" + tree_.Path("usr/bin/xbtool") + "' eval 'UPPER(\"ok\")'");
  EXPECT_EQ(eval.code, 0) << eval.err;
  EXPECT_EQ(eval.out, "C\tOK\n");
}

}  // namespace
}  // namespace qv::packaging
