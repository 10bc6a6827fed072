// One install of this build into a temporary DESTDIR (prefix /usr), made
// once for the test binary, and how to run its programs as a user would:
// from a folder outside the build and source trees, with a home of their
// own and no drive map.
#pragma once

#include <string>

#include "testing/testing.h"

namespace qv::packaging {

struct RunResult {
  int code = -1;
  std::string out;
  std::string err;
};

class InstalledTree {
 public:
  // The install, made on first use; "" with the reason in error() when
  // cmake --install failed.
  static InstalledTree& Get();

  const std::string& root() const { return root_; }  // DESTDIR
  std::string Path(const std::string& rel) const { return root_ + "/" + rel; }
  const std::string& error() const { return error_; }
  // A fresh home (HOME and XDG_DATA_HOME under it) for one run.
  const std::string& home() const { return home_; }

  // Runs the shell command line in an empty folder outside both trees with
  // only PATH, HOME, XDG_DATA_HOME and the sanitizers' options set; input
  // goes to its standard input.
  RunResult Run(const std::string& command, const std::string& input = "") const;

 private:
  InstalledTree();
  testing::TempDir dir_;
  std::string base_;
  std::string root_;
  std::string home_;
  std::string error_;
};

// Every regular file under dir, with its size and modification time, one a
// line in name order: a snapshot to compare before and after a run.
std::string Snapshot(const std::string& dir);

// Whether program is on PATH.
bool OnPath(const std::string& program);

}  // namespace qv::packaging
