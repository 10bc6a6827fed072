// The folder rules of the destination: long form, short form, and which
// folders a Windows drive can hold.
#include "install/destination.h"

#include <gtest/gtest.h>

namespace qv::install {
namespace {

// LongFolder trims surrounding spaces and adds one leading backslash, so 500 spaces give just the
// root. ShortFolder cuts only the last component, and only when it is longer than eight
// characters, to six characters plus ~1: Quorvanta_Scheduler becomes Quorva~1, while 12345678 and
// Point_of_Sale stay.
TEST(DestinationFolder, LongAndShortForms) {
  struct Case {
    std::string typed, long_form, short_form;
  };
  const Case cases[] = {
      {"Quorvanta_Scheduler" + std::string(61, ' '), "\\Quorvanta_Scheduler", "\\Quorva~1"},
      {"  \\Quorvanta_Scheduler  ", "\\Quorvanta_Scheduler", "\\Quorva~1"},
      {"Shop", "\\Shop", "\\Shop"},
      {"\\pos\\12345678", "\\pos\\12345678", "\\pos\\12345678"},
      {"\\Point_of_Sale\\Quorvanta_Scheduler", "\\Point_of_Sale\\Quorvanta_Scheduler",
       "\\Point_of_Sale\\Quorva~1"},
      {"quorvanta scheduler", "\\quorvanta scheduler", "\\quorva~1"},
      {std::string(500, ' '), "\\", "\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LongFolder(c.typed), c.long_form) << c.typed;
    EXPECT_EQ(ShortFolder(c.long_form), c.short_form) << c.typed;
  }
}

// Refused: characters Windows forbids, a trailing dot, device names whole or with an extension,
// and .. climbing above the root. Names that only start like device names, such as console and
// com10, pass.
TEST(DestinationFolder, FoldersAWindowsDriveCannotHold) {
  for (const char* good : {"\\", "\\Quorvanta_Scheduler", "\\a\\..\\b", "\\.\\pos", "\\pos\\",
                           "\\Point of Sale\\2026", "\\console", "\\com10"}) {
    EXPECT_FALSE(FolderFault(good).has_value()) << good;
  }
  for (const char* bad : {"\\..", "\\a\\..\\..\\b", "\\Point:of", "\\a*b", "\\what?", "\\a<b>",
                          "\\pipe|", "\\quo\"te", "\\slash/ed", "\\dot.", "\\tab\there",
                          "\\pos\\CON", "\\aux.txt", "\\lpt3\\x"}) {
    EXPECT_TRUE(FolderFault(bad).has_value()) << bad;
  }
  for (const char* root : {"\\", "\\\\", "\\.", "\\a\\..", "\\a\\b\\..\\..\\"}) {
    EXPECT_TRUE(IsDriveRoot(root)) << root;
  }
  for (const char* below : {"\\a", "\\a\\b\\..", "\\..", "\\dot."}) {
    EXPECT_FALSE(IsDriveRoot(below)) << below << ": not the root, or no folder at all";
  }
  // A folder field of only spaces trims to a lone backslash, which is the drive root.
  EXPECT_TRUE(IsDriveRoot(LongFolder("   "))) << "an empty folder field";
}

}  // namespace
}  // namespace qv::install
