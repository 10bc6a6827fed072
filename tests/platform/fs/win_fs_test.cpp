// Windows paths over real host folders: case, short names, current folders,
// listings, the start folder on its own drive, and refused escapes.
#include "platform/fs/win_fs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>

#include "testing/testing.h"

namespace qv::fs {
namespace {

// Real host folders under a temporary directory: C is tmp/c and D is tmp/media, with D current and
// "setup" as its folder.
class WinFsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Make({"c/", "media/", "media/setup/", "media/setup/exe/", "media/setup/QUORVA~1/",
          "media/setup/exe/ctl3d.dll=3d", "media/setup/QUORVA~1/datadict.dbf=dd",
          "c/Quorvanta_Scheduler/", "c/Quorvanta_Scheduler/1.co/",
          "c/Quorvanta_Scheduler/1.co/glm.dbf=glm", "c/quorvanta_old/"});
    DriveMap map;
    map.roots = {{'C', tmp_.Sub("c")}, {'D', tmp_.Sub("media")}};
    map.current = 'D';
    map.current_dir = "setup";
    fs_ = std::make_unique<WinFs>(*env_, map);
  }

  // "a/" makes a folder, "a/f=text" a file.
  void Make(std::initializer_list<std::string> items) {
    // Items are made in order, so each folder must come before what goes in it.
    for (const std::string& item : items) {
      size_t eq = item.find('=');
      if (eq == std::string::npos) {
        ASSERT_TRUE(env_->MakeDir(tmp_.Sub(item)).ok()) << item;
      } else {
        ASSERT_TRUE(
            WriteWholeFile(*env_, tmp_.Sub(item.substr(0, eq)), item.substr(eq + 1), false).ok());
      }
    }
  }
  // Strips the temporary directory and the separator after it, leaving a path under tmp; failures
  // come back as "<status>".
  std::string Host(std::string_view win) {
    Result<std::string> r = fs_->Resolve(win);
    return r.ok() ? r->substr(tmp_.path().size() + 1) : "<" + r.status().ToString() + ">";
  }
  std::vector<std::string> Names(std::string_view pattern, bool with_dirs = false) {
    std::vector<std::string> out;
    Result<std::vector<DirEntry>> list = fs_->List(pattern, with_dirs);
    EXPECT_TRUE(list.ok()) << list.status().ToString();
    if (list.ok()) {
      for (const DirEntry& e : *list) out.push_back(e.name);
    }
    return out;
  }

  qv::testing::TempDir tmp_;
  std::unique_ptr<Env> env_ = NewHostEnv();
  std::unique_ptr<WinFs> fs_;
};

TEST_F(WinFsTest, NamesAreCaseInsensitiveAndCasePreserving) {
  // Existing entries match regardless of case and come back in their stored case. In the next line
  // the missing last part "New.Dbf" is kept as written while its parents are resolved.
  EXPECT_EQ(Host("c:\\QUORVANTA_SCHEDULER\\1.CO\\GLM.DBF"), "c/Quorvanta_Scheduler/1.co/glm.dbf");
  EXPECT_EQ(Host("C:/quorvanta_scheduler/1.co/New.Dbf"), "c/Quorvanta_Scheduler/1.co/New.Dbf");
  // A missing middle folder or an unmapped drive is NotFound; a wildcard in Resolve is
  // InvalidArgument.
  EXPECT_TRUE(fs_->Resolve("C:\\nowhere\\x.dbf").status().IsNotFound());
  EXPECT_TRUE(fs_->Resolve("Q:\\x").status().IsNotFound());
  EXPECT_TRUE(fs_->Resolve("C:\\*.dbf").status().IsInvalidArgument());
  ASSERT_TRUE(fs_->MakeDir("C:\\Quorvanta_Scheduler\\EXE").ok());
  EXPECT_TRUE(fs_->MakeDir("c:\\quorvanta_scheduler\\exe").IsExists());
  EXPECT_TRUE(fs_->MakeDir("C:\\none\\EXE").IsNotFound());
  EXPECT_EQ(Host("C:\\Quorvanta_Scheduler\\exe"), "c/Quorvanta_Scheduler/EXE");
}

TEST_F(WinFsTest, ShortNamesFindTheEntriesTheyAbbreviate) {
  // quorvanta_old sorts before Quorvanta_Scheduler: it is QUORVA~1.
  EXPECT_EQ(Host("C:\\QUORVA~1"), "c/quorvanta_old");
  EXPECT_EQ(Host("c:\\quorva~2\\1.co\\GLM.DBF"), "c/Quorvanta_Scheduler/1.co/glm.dbf");
  // ShortPath abbreviates only the parts that are not 8.3 already; "1.co" stays as it is.
  EXPECT_EQ(*fs_->ShortPath("C:\\Quorvanta_Scheduler\\1.co"), "C:\\QUORVA~2\\1.co");
  // A folder literally named QUORVA~1 is found under that name, and a long
  // name beside it gets the next number.
  EXPECT_EQ(Host("D:\\setup\\QUORVA~1\\datadict.dbf"), "media/setup/QUORVA~1/datadict.dbf");
  // The literal folder QUORVA~1 holds number 1, so the new long name takes ~2.
  ASSERT_TRUE(fs_->MakeDir("D:\\setup\\Quorvanta Media").ok());
  EXPECT_EQ(Host("D:\\setup\\QUORVA~2"), "media/setup/Quorvanta Media");
  EXPECT_EQ(*fs_->ShortPath("D:\\setup\\Quorvanta Media"), "D:\\setup\\QUORVA~2");
  // A new entry is made under the name as written, not as an abbreviation.
  EXPECT_EQ(Host("C:\\QUORVA~3"), "c/QUORVA~3");
}

TEST_F(WinFsTest, CurrentFolderPerDrive) {
  EXPECT_EQ(fs_->CurrentDrive(), 'D');
  EXPECT_EQ(fs_->CurrentDir(), "setup");
  // A relative path starts at D's current folder, and "\setup" starts at the root of the current
  // drive.
  EXPECT_EQ(Host("exe\\ctl3d.dll"), "media/setup/exe/ctl3d.dll");
  EXPECT_EQ(Host("\\setup"), "media/setup");
  // ChangeDir with a drive letter also makes that drive current.
  ASSERT_TRUE(fs_->ChangeDir("c:\\quorva~2").ok());
  EXPECT_EQ(fs_->CurrentDrive(), 'C');
  EXPECT_EQ(fs_->CurrentDir('C'), "Quorvanta_Scheduler");
  EXPECT_EQ(fs_->CurrentDir('D'), "setup");
  EXPECT_EQ(Host("1.co\\glm.dbf"), "c/Quorvanta_Scheduler/1.co/glm.dbf");
  EXPECT_EQ(Host("D:exe"), "media/setup/exe");  // D keeps its own folder
  EXPECT_EQ(Host("\\EXE"), "c/EXE");
  // C's current folder holds only the folder 1.co, and listings leave folders out by default, so
  // this is empty.
  EXPECT_EQ(Names("C:*.*"), std::vector<std::string>{});
  ASSERT_TRUE(fs_->ChangeDir("1.co").ok());
  // The current folder is kept in stored case, joined with a backslash.
  EXPECT_EQ(fs_->CurrentDir(), "Quorvanta_Scheduler\\1.co");
  EXPECT_EQ(Names("C:*.*"), std::vector<std::string>{"glm.dbf"});
  // ChangeDir into a file is NotFound.
  EXPECT_TRUE(fs_->ChangeDir("glm.dbf").IsNotFound());
  // Lower-case drive letters are accepted.
  ASSERT_TRUE(fs_->ChangeDrive('d').ok());
  EXPECT_EQ(Host("exe"), "media/setup/exe");
  EXPECT_TRUE(fs_->ChangeDrive('Q').IsNotFound());
}

TEST_F(WinFsTest, StartFolderOnItsOwnDriveWithDoubledBackslashes) {
  DriveSettings s;
  s.home = tmp_.path();
  s.drives_set = true;
  s.drives = "C=" + tmp_.Sub("c");
  s.start_dir = tmp_.Sub("media/setup");
  // Only C is given, and the start folder lies under no mapped drive, so it becomes drive D with
  // an empty current folder.
  Result<DriveMap> map = MakeDriveMap(s);
  ASSERT_TRUE(map.ok()) << map.status().ToString();
  WinFs fs(*env_, *map);
  std::string source_drv = std::string(1, fs.CurrentDrive()) + ":\\" + fs.CurrentDir() + "\\";
  // With the empty current folder, "D:\" + "" + "\" gives a doubled backslash, which the path
  // parser accepts.
  EXPECT_EQ(source_drv, "D:\\\\");
  EXPECT_EQ(*fs.Resolve(source_drv + "exe\\ctl3d.dll"), tmp_.Sub("media/setup/exe/ctl3d.dll"));
  Result<std::vector<DirEntry>> main = fs.List(source_drv + "QUORVA~1\\*.*");
  ASSERT_TRUE(main.ok());
  ASSERT_EQ(main->size(), 1u);
  EXPECT_TRUE(fs.Copy(source_drv + "exe\\ctl3d.dll", "C:\\ctl3d.dll").ok());
}

TEST_F(WinFsTest, ListingsFollowDosWildcardsInNameOrder) {
  Make({"c/d/", "c/d/GLM.DBF=", "c/d/ckj_1.dbf=", "c/d/CKJ2.DBF=", "c/d/ckj.cdx=", "c/d/RES.1=",
        "c/d/RES.12=", "c/d/RES.123=", "c/d/sub/", "c/d/.hidden=", "c/d/readme.html="});
  // A link off the drive is left out.
  ASSERT_EQ(
      symlink(tmp_.Sub("media/setup/exe/ctl3d.dll").c_str(), tmp_.Sub("c/d/link.dbf").c_str()), 0);
  // Sorted by name ignoring case, ".hidden" included. Folders are left out, and so is the link off
  // the drive.
  EXPECT_EQ(Names("C:\\d\\*.*"),
            (std::vector<std::string>{".hidden", "ckj.cdx", "CKJ2.DBF", "ckj_1.dbf", "GLM.DBF",
                                      "readme.html", "RES.1", "RES.12", "RES.123"}));
  EXPECT_EQ(Names("C:\\D\\*.*", true).size(), 10u);  // with the folder "sub"
  // "ckj.cdx" fails the extension, and "xckj"-style names would fail the prefix; the match ignores
  // case.
  EXPECT_EQ(Names("c:\\d\\ckj*.dbf"), (std::vector<std::string>{"CKJ2.DBF", "ckj_1.dbf"}));
  EXPECT_EQ(Names("C:\\d\\RES.??"), (std::vector<std::string>{"RES.1", "RES.12"}));
  EXPECT_EQ(Names("C:\\d\\glm.dbf"), std::vector<std::string>{"GLM.DBF"});
  // A short-name pattern finds the long entry it abbreviates.
  EXPECT_EQ(Names("C:\\d\\README~1.HTM"), std::vector<std::string>{"readme.html"});
  // A missing folder lists as empty, not as an error.
  EXPECT_EQ(Names("C:\\missing\\*.*"), std::vector<std::string>{});
  EXPECT_TRUE(fs_->Exists("C:\\d\\RES.??"));
  EXPECT_FALSE(fs_->Exists("C:\\d\\X*.*"));
  EXPECT_TRUE(fs_->Exists("c:\\D\\glm.dbf"));
  EXPECT_FALSE(fs_->Exists("C:\\d\\sub"));  // a folder is no file
  EXPECT_TRUE(fs_->IsDir("C:\\d\\SUB"));

  // Returns the number erased: RES.1 and RES.12. RES.123 stays, so a second pass and a missing
  // folder both give 0.
  EXPECT_EQ(*fs_->EraseMatching("C:\\d\\res.??"), 2);
  EXPECT_EQ(Names("C:\\d\\RES.*"), std::vector<std::string>{"RES.123"});
  EXPECT_EQ(*fs_->EraseMatching("C:\\d\\RES.??"), 0);
  EXPECT_EQ(*fs_->EraseMatching("C:\\missing\\*.*"), 0);
}

TEST_F(WinFsTest, NoPathLeavesItsDrive) {
  Make({"outside/", "outside/secret.dbf=s"});
  auto link = [this](const std::string& target, const std::string& name) {
    ASSERT_EQ(symlink(target.c_str(), tmp_.Sub(name).c_str()), 0) << name;
  };
  link(tmp_.Sub("outside"), "c/out");
  link("../outside", "c/up");
  link("loop2", "c/loop1");
  link("loop1", "c/loop2");
  // Each escape is refused as InvalidArgument, not NotFound: ".." above the root (also after a
  // short name or in a drive-relative path), an absolute link outside, a relative link that climbs
  // out, and a link loop.
  for (const char* escape :
       {"C:\\..\\outside\\secret.dbf", "C:\\quorva~1\\..\\..\\x", "C:..\\outside",
        "C:\\out\\secret.dbf", "C:\\OUT", "C:\\up\\secret.dbf", "C:\\loop1\\x"}) {
    EXPECT_TRUE(fs_->Resolve(escape).status().IsInvalidArgument()) << escape;
  }
  EXPECT_TRUE(fs_->Copy("C:\\out\\secret.dbf", "C:\\copy.dbf").IsInvalidArgument());
  EXPECT_TRUE(fs_->ChangeDir("C:\\up").IsInvalidArgument());
  EXPECT_FALSE(fs_->Exists("C:\\out\\*.*"));
  // A ".." that stays inside the drive is allowed.
  EXPECT_EQ(Host("C:\\Quorvanta_Scheduler\\..\\quorvanta_old"), "c/quorvanta_old");
}

TEST_F(WinFsTest, LinksThatStayOnTheDriveAreFollowed) {
  ASSERT_EQ(symlink(tmp_.Sub("c/Quorvanta_Scheduler").c_str(), tmp_.Sub("c/abs").c_str()), 0);
  ASSERT_EQ(symlink("Quorvanta_Scheduler/1.co", tmp_.Sub("c/rel").c_str()), 0);
  ASSERT_EQ(symlink("../rel/glm.dbf", tmp_.Sub("c/quorvanta_old/glm.dbf").c_str()), 0);
  EXPECT_EQ(Host("C:\\ABS\\1.co\\glm.dbf"), "c/Quorvanta_Scheduler/1.co/glm.dbf");
  EXPECT_EQ(Host("C:\\rel\\GLM.DBF"), "c/Quorvanta_Scheduler/1.co/glm.dbf");
  // Chained links are followed: ../rel/glm.dbf goes through the relative link rel to the real
  // file.
  EXPECT_EQ(Host("C:\\quorvanta_old\\glm.dbf"), "c/Quorvanta_Scheduler/1.co/glm.dbf");
  Result<std::vector<DirEntry>> old = fs_->List("C:\\quorvanta_old\\*.*");
  ASSERT_TRUE(old.ok());
  ASSERT_EQ(old->size(), 1u);
  EXPECT_EQ((*old)[0].name, "glm.dbf");
  EXPECT_EQ((*old)[0].info.size, 3u);  // what the link points to
  // With folders included, links to folders are listed too, in case-insensitive order.
  EXPECT_EQ(Names("C:\\*.*", true),
            (std::vector<std::string>{"abs", "quorvanta_old", "Quorvanta_Scheduler", "rel"}));
  // Erasing a link takes the link, not the file it points to.
  ASSERT_TRUE(fs_->Erase("C:\\quorvanta_old\\glm.dbf").ok());
  EXPECT_TRUE(fs_->Exists("C:\\rel\\glm.dbf"));
  EXPECT_FALSE(fs_->Exists("C:\\quorvanta_old\\glm.dbf"));
}

TEST_F(WinFsTest, CopyEraseAndFreeSpace) {
  std::string src = tmp_.Sub("media/setup/exe/ctl3d.dll");
  // The source gets an old time, so the check below shows that the copy takes the current time
  // instead.
  ASSERT_TRUE(env_->SetMTime(src, 1000000000).ok());
  int64_t before = static_cast<int64_t>(std::time(nullptr));
  // The destination already exists as CTL3D.DLL, in different case and longer.
  ASSERT_TRUE(
      WriteWholeFile(*env_, tmp_.Sub("c/CTL3D.DLL"), "an older and longer file", false).ok());
  ASSERT_TRUE(fs_->Copy("exe\\ctl3d.dll", "C:\\ctl3d.dll").ok());
  // Replaced under its stored name, bytes only, with the current time.
  EXPECT_EQ(qv::testing::ReadHostFile(tmp_.Sub("c/CTL3D.DLL")), "3d");
  // "before" was taken ahead of the copy; one second of slack covers the clock's resolution in
  // whole seconds.
  EXPECT_GE(env_->Stat(tmp_.Sub("c/CTL3D.DLL"))->mtime, before - 1);
  // The destination names the source itself through a different spelling, and Copy refuses it.
  EXPECT_TRUE(fs_->Copy("exe\\ctl3d.dll", "D:\\SETUP\\EXE\\CTL3D.DLL").IsInvalidArgument());
  EXPECT_EQ(qv::testing::ReadHostFile(src), "3d");  // not truncated by a copy onto itself
  {
    auto in_use = std::move(env_->Open(tmp_.Sub("c/CTL3D.DLL"), OpenMode::kReadWrite)).value();
    // While another handle holds the destination in shared mode, Copy reports LockBusy and leaves
    // the old bytes whole.
    ASSERT_TRUE(in_use->SetShareMode(ShareMode::kShared).ok());
    ASSERT_TRUE(WriteWholeFile(*env_, src, "new", false).ok());
    EXPECT_TRUE(fs_->Copy("exe\\ctl3d.dll", "C:\\ctl3d.dll").IsLockBusy());
    EXPECT_EQ(qv::testing::ReadHostFile(tmp_.Sub("c/CTL3D.DLL")), "3d");  // left whole
  }
  EXPECT_TRUE(fs_->Copy("exe\\missing.dll", "C:\\x").IsNotFound());
  EXPECT_TRUE(fs_->Copy("exe\\ctl3d.dll", "C:\\nofolder\\x").IsNotFound());
  // A folder cannot be a copy destination, and Erase also refuses a folder.
  EXPECT_TRUE(fs_->Copy("exe\\ctl3d.dll", "C:\\quorvanta_old").IsInvalidArgument());

  EXPECT_TRUE(fs_->Erase("c:\\ctl3d.DLL").ok());
  EXPECT_TRUE(fs_->Erase("c:\\ctl3d.dll").IsNotFound());
  EXPECT_TRUE(fs_->Erase("c:\\quorvanta_old").IsInvalidArgument());

  EXPECT_GT(*fs_->FreeSpace('c'), 0u);
  EXPECT_TRUE(fs_->FreeSpace('Q').status().IsNotFound());
  // The Windows folder is reported as C:\WINDOWS.
  EXPECT_EQ(fs_->WindowsFolder(), "C:\\WINDOWS");
}

TEST_F(WinFsTest, DrivesListEveryMappedLetter) {
  ASSERT_EQ(symlink(tmp_.Sub("c").c_str(), tmp_.Sub("linked").c_str()), 0);
  DriveMap map;
  map.roots = {{'C', tmp_.Sub("c")}, {'E', tmp_.Sub("gone")}, {'L', tmp_.Sub("linked")}};
  WinFs fs(*env_, map);
  std::vector<DriveInfo> drives = fs.Drives();
  ASSERT_EQ(drives.size(), 3u);
  // Drives come back in letter order. A root that is missing is kNoRoot, and a root reached
  // through a link has the same type as its target.
  EXPECT_EQ(drives[2].type, drives[0].type);  // a drive's own folder may be a link
  EXPECT_TRUE(fs.IsDir("L:\\quorvanta_old"));
  // L reaches c, which holds two folders, so the listing with folders has 2 entries.
  EXPECT_EQ(fs.List("L:\\*.*", true)->size(), 2u);
  EXPECT_EQ(drives[0].letter, 'C');
  EXPECT_NE(drives[0].type, DriveType::kNoRoot);
  EXPECT_NE(drives[0].type, DriveType::kUnknown);  // the host has a mount table
  EXPECT_EQ(drives[1].letter, 'E');
  EXPECT_EQ(drives[1].type, DriveType::kNoRoot);
}

}  // namespace
}  // namespace qv::fs

namespace qv::fs {
namespace {

// WindowsPath maps a host path back to a drive path. "." and "//" are dropped, the root must end
// at a separator, and ".." or a path under no root gives NotFound. A root of "/" maps the whole
// tree.
TEST(WinFsWindowsPath, HostPathsGoBackThroughTheDriveMap) {
  std::unique_ptr<Env> env = NewMemEnv();
  struct Case {
    std::map<char, std::string> roots;
    std::string host;
    std::string windows;  // "" : on no drive
  } cases[] = {
      {{{'C', "/srv/c"}, {'D', "/media/cd"}}, "/srv/c/Q/1.co/Inven.cdx", "C:\\Q\\1.co\\Inven.cdx"},
      {{{'C', "/srv/c"}, {'D', "/media/cd"}}, "/media/cd", "D:\\"},
      {{{'C', "/srv/c"}}, "/srv/c/./Q//x.dbf", "C:\\Q\\x.dbf"},
      {{{'C', "/srv/c"}}, "/srv/cc/x.dbf", ""},  // a name that only starts like the root
      {{{'C', "/srv/c"}}, "/srv/c/../x.dbf", ""},
      {{{'C', "/"}}, "/home/pos/1.co/GLM.DBF", "C:\\home\\pos\\1.co\\GLM.DBF"},
      {{{'C', "/"}}, "/", "C:\\"},
  };
  for (const Case& c : cases) {
    DriveMap map;
    map.roots = c.roots;
    WinFs fs(*env, map);
    Result<std::string> got = fs.WindowsPath(c.host);
    if (c.windows.empty()) {
      EXPECT_TRUE(got.status().IsNotFound()) << c.host;
    } else {
      EXPECT_EQ(got.ok() ? *got : got.status().ToString(), c.windows) << c.host;
    }
  }
}

}  // namespace
}  // namespace qv::fs
