// The drive map: parsing, the default drive C, and the start-folder rule.
#include "platform/fs/drive_map.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/fs/drive_type.h"

namespace qv::fs {
namespace {

TEST(DriveMapTest, ParsesLettersAndFolders) {
  // Blanks around entries go, lowercase c counts as C, "D:=" is accepted, a trailing slash is
  // dropped, the relative media//cd is joined to /home/u with the doubled slash collapsed, and
  // empty entries are skipped.
  Result<DriveMap> map = ParseDriveMap(" c=/srv/pos/c/ ; D:=media//cd;;", "/home/u");
  ASSERT_TRUE(map.ok()) << map.status().ToString();
  EXPECT_EQ(map->roots,
            (std::map<char, std::string>{{'C', "/srv/pos/c"}, {'D', "/home/u/media/cd"}}));
}

TEST(DriveMapTest, RefusesBadEntriesAndNestedDrives) {
  // In order: no '=', an empty folder, a two-letter key, a digit, and one letter given twice in
  // different case.
  for (const char* bad : {"C", "C=", "CC=/a", "1=/a", "C=/a;c=/b"}) {
    EXPECT_TRUE(ParseDriveMap(bad, "/").status().IsInvalidArgument()) << bad;
  }
  for (const char* nested :
       {"C=/srv;D=/srv/cd", "C=/srv/cd/x;D=/srv/cd", "C=/a;D=/a/", "C=/;D=/x"}) {
    Status s = ParseDriveMap(nested, "/").status();
    EXPECT_TRUE(s.IsInvalidArgument()) << nested;
    EXPECT_NE(s.message().find("nested"), std::string::npos) << s.message();
  }
  // /srv/cd begins with the characters of /srv/c yet is not inside it, so containment is checked
  // by whole path parts.
  EXPECT_TRUE(ParseDriveMap("C=/srv/c;D=/srv/cd", "/").ok());  // a shared prefix is no nesting
}

TEST(DriveMapTest, StartFolderOutsideTheDrivesBecomesTheFirstFreeLetter) {
  DriveSettings s;
  s.xdg_data_home = "/home/u/.data";
  s.home = "/home/u";
  s.start_dir = "/media/cdrom/";
  Result<DriveMap> map = MakeDriveMap(s);
  ASSERT_TRUE(map.ok()) << map.status().ToString();
  // With no drive map set, C lies under the data home, and the start folder, outside C, takes D.
  EXPECT_EQ(map->roots.at('C'), "/home/u/.data/quorvanta/c");
  EXPECT_EQ(map->roots.at('D'), "/media/cdrom");
  EXPECT_EQ(map->current, 'D');
  EXPECT_EQ(map->current_dir, "");

  // With D and E taken by the map, C is still added from HOME's .local/share, and the start folder
  // takes F, the first letter left free.
  s.xdg_data_home = "";  // falls back to HOME
  s.drives_set = true;
  s.drives = "D=/srv/d;E=/srv/e";
  map = MakeDriveMap(s);
  ASSERT_TRUE(map.ok());
  EXPECT_EQ(map->roots.at('C'), "/home/u/.local/share/quorvanta/c");
  EXPECT_EQ(map->roots.at('F'), "/media/cdrom");
  EXPECT_EQ(map->current, 'F');
}

TEST(DriveMapTest, StartFolderOnAMappedDriveKeepsItsFolder) {
  DriveSettings s;
  s.home = "/home/u";
  s.drives_set = true;
  s.drives = "C=/srv/c;D=/media/cd";
  s.start_dir = "/media/cd/setup/disk1";
  // The identity function makes the start folder compare as written, with nothing resolved on the
  // host.
  s.canonical = [](const std::string& p) { return p; };
  Result<DriveMap> map = MakeDriveMap(s);
  ASSERT_TRUE(map.ok());
  EXPECT_EQ(map->current, 'D');
  // current_dir is the start folder's path below the drive root, and no extra letter is added, so
  // only C and D remain.
  EXPECT_EQ(map->current_dir, "setup/disk1");
  EXPECT_EQ(map->roots.size(), 2u);
}

TEST(DriveMapTest, StartFolderHoldingADriveIsRefused) {
  DriveSettings s;
  s.home = "/home/u";
  // Mapping /home/u as a drive would put drive C inside it, and the message names the variable a
  // user sets to choose other drives.
  s.start_dir = "/home/u";  // drive C lies below it
  Status status = MakeDriveMap(s).status();
  EXPECT_TRUE(status.IsInvalidArgument());
  EXPECT_NE(status.message().find("QUORVANTA_DRIVES"), std::string::npos) << status.message();
}

// Drive C's default folder when HOME is unset or relative: the account's
// home from the password database, else a clear refusal (never a folder
// under "/" or the start folder).
TEST(DriveMapTest, DriveCWithoutAUsableHomeTakesTheAccountsHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* account;
    const char* want;  // nullptr: refused
  } cases[] = {
      {"", "/home/u", "/home/acct", "/home/u/.local/share/quorvanta/c"},
      {"", "", "/home/acct", "/home/acct/.local/share/quorvanta/c"},
      {"", "rel/home", "/home/acct", "/home/acct/.local/share/quorvanta/c"},
      {"rel/data", "", "/home/acct", "/home/acct/.local/share/quorvanta/c"},
      {"/x/data", "", "", "/x/data/quorvanta/c"},
      {"", "", "", nullptr},
      {"rel/data", "rel/home", "", nullptr},
  };
  // An absolute HOME is used as given; an empty or relative HOME falls back to the account's home,
  // as does a relative XDG_DATA_HOME; an absolute XDG_DATA_HOME needs no home at all.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg) + "|" + c.home + "|" + c.account);
    DriveSettings s;
    s.xdg_data_home = c.xdg;
    s.home = c.home;
    s.account_home = c.account;
    s.start_dir = "/media/cd";
    Result<DriveMap> map = MakeDriveMap(s);
    if (c.want == nullptr) {
      ASSERT_TRUE(map.status().IsInvalidArgument());
      EXPECT_NE(map.status().message().find("no home folder for drive C"), std::string::npos)
          << map.status().message();
      continue;
    }
    ASSERT_TRUE(map.ok()) << map.status().ToString();
    EXPECT_EQ(map->roots.at('C'), c.want);
  }
}

// The process's own settings ask the password database when HOME is unset.
TEST(DriveMapTest, SettingsFromTheProcessFindTheAccountsHomeWithoutHome) {
  const char* home = std::getenv("HOME");
  const std::string saved = home != nullptr ? home : "";
  ::unsetenv("HOME");
  DriveSettings s = DriveSettingsFromProcess();
  if (home != nullptr) ::setenv("HOME", saved.c_str(), 1);
  const struct passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(s.home, "");
  EXPECT_EQ(s.account_home, entry->pw_dir);
}

// A tool's start folder holding a mapped drive stays unmapped.
TEST(DriveMapTest, ToolsLeaveAStartFolderHoldingADriveUnmapped) {
  DriveSettings s;
  s.home = "/home/u";
  s.start_dir = "/home/u";
  // With this flag the start folder gets no letter, so C is the only drive and the current one.
  s.unmapped_start_ok = true;
  Result<DriveMap> map = MakeDriveMap(s);
  ASSERT_TRUE(map.ok()) << map.status().ToString();
  EXPECT_EQ(map->roots, (std::map<char, std::string>{{'C', "/home/u/.local/share/quorvanta/c"}}));
  EXPECT_EQ(map->current, 'C');
  EXPECT_EQ(map->current_dir, "");
}

TEST(DriveTypeTest, ClassifiesTheMountHoldingTheFolder) {
  // The lines follow /proc/self/mountinfo: the mount point is the fifth field, the filesystem type
  // and source follow " - ", and \040 stands for a space in a path.
  const std::string mountinfo =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "30 22 11:0 / /media/cd ro,relatime shared:9 - iso9660 /dev/sr0 ro\n"
      "31 22 0:40 / /mnt/net rw shared:10 - nfs4 server:/export rw\n"
      "32 22 0:41 / /dev/shm rw shared:11 - tmpfs tmpfs rw\n"
      "33 22 8:17 / /media/usb\\040stick rw shared:12 - vfat /dev/sdb1 rw\n"
      "34 31 0:42 / /mnt/net/local rw - ext4 /dev/sda2 rw\n";
  // Only sdb1 counts as removable, though the vfat line names /dev/sdb1, so the test expects the
  // /dev/ prefix gone before this is called.
  auto removable = [](const std::string& dev) { return dev == "sdb1"; };
  struct Case {
    const char* dir;
    DriveType type;
  } cases[] = {
      {"/srv/pos/c", DriveType::kFixed},      {"/media/cd", DriveType::kCdRom},
      {"/media/cd/setup", DriveType::kCdRom}, {"/media/cdrom", DriveType::kFixed},
      {"/mnt/net/x", DriveType::kRemote},     {"/mnt/net/local/x", DriveType::kFixed},
      {"/dev/shm/q", DriveType::kRamDisk},    {"/media/usb stick/d", DriveType::kRemovable},
  };
  for (const Case& c : cases) {
    // The deepest mount holding the folder decides: /mnt/net/local/x is ext4 and fixed despite the
    // nfs4 mount above it, and /media/cdrom is not inside /media/cd.
    EXPECT_EQ(ClassifyMount(FindMount(mountinfo, c.dir), removable), c.type) << c.dir;
  }
  // Empty mount data finds no mount, which classifies as unknown.
  EXPECT_EQ(ClassifyMount(FindMount("", "/x"), removable), DriveType::kUnknown);
}

}  // namespace
}  // namespace qv::fs
