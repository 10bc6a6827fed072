// A run of the program on the installation media built from media/cd: drive
// C a prepared Windows drive, drive D a data drive holding one file, drive E
// the media (the start folder, its root). Script lines drive the run as the
// headless command line does; free space and the kernel library can be made
// to fail. Each test reads the transcript and the files left on the drives.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "install/install_context.h"
#include "platform/fs/fault_env.h"
#include "platform/fs/win_fs.h"
#include "testing/testing.h"

namespace qv::install::testing {

class InstallTest : public ::testing::Test {
 public:  // a table of cases makes fresh drives per case (FreshDrives)
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  InstallTest();

  // Host path of the built media (below its root) and of drives C and D.
  static std::string Media(const std::string& rel = "");
  std::string C(const std::string& rel = "") const { return dir_.Sub("c/" + rel); }
  std::string D(const std::string& rel = "") const { return dir_.Sub("d/" + rel); }

  struct Outcome {
    int code = -1;
    std::vector<std::string> lines;  // the transcript
    // Lines whose event is one of events.
    std::vector<std::string> Only(const std::vector<std::string>& events) const;
  };
  // Starts the program, runs script, ends it; settings made before (free
  // space, library loader, Windows folder) apply. May run again (a second
  // run of the program on the same drives).
  Outcome Run(const std::string& script);

  // Relative names of the host files below dir, sorted, "/"-separated.
  static std::vector<std::string> Tree(const std::string& dir);
  // Every file of the media folder from (pattern on names, "" for all)
  // is in the folder to, byte for byte.
  static void ExpectCopied(const std::string& from, const std::string& to,
                           const std::string& suffix = "");

  qv::testing::TempDir dir_;
  std::unique_ptr<fs::Env> host_ = fs::NewHostEnv();
  fs::FaultEnv faults_{host_.get()};
  std::string windows_folder_ = "C:\\WINDOWS";
  LibraryLoader loader_;  // unset: the library loads
  // The environment the run sees (start-up's getenv); empty: nothing set.
  std::map<std::string, std::string> environment_;
  // The media copied to C:\SETUP and started there (drive C current), not
  // from drive E.
  bool media_on_c_ = false;
  // When set, the run starts in this folder of drive C (an installation,
  // "Quorvanta_Scheduler") instead of on the media.
  std::string start_on_c_;
  // When set, drive E (the media) is this host folder instead of the media
  // all tests of the suite share.
  std::string media_root_;
  // The user's runtime folder the runs are given through XDG_RUNTIME_DIR:
  // the program's own folder below it is made when it is needed.
  std::string Runtime() const { return dir_.Sub("runtime"); }
};

// Fresh drives for one case of a table.
struct FreshDrives : InstallTest {
  void TestBody() override {}
};

// The texts of the transcript's MESSAGE lines, in order, unescaped.
std::vector<std::string> Messages(const std::vector<std::string>& lines);

}  // namespace qv::install::testing
