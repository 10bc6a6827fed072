/*
 * Installs the build once into a temporary DESTDIR and runs shell commands against that install as
 * a user would. The constructor lays out destdir, home and elsewhere under one temporary base and
 * runs cmake --install; a failure is kept as text in error_ rather than thrown, so each test can
 * assert on it. Run sends its input through a file, starts the command from the elsewhere folder
 * in a cleared environment with a 120-second limit, and reads standard output and error back from
 * files under the same base.
 */
#include "installed_tree.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace qv::packaging {

namespace {

namespace stdfs = std::filesystem;

std::string Quoted(const std::string& text) {
  std::string out = "'";
  // Each single quote closes the quoted run, adds an escaped quote and reopens it, so it's becomes
  // 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

int System(const std::string& command) {
  const int status = std::system(command.c_str());
  // A shell killed by a signal yields -1, which no normal exit code can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

InstalledTree& InstalledTree::Get() {
  static InstalledTree tree;  // removed with its folder when the test binary ends
  return tree;
}

// dir_ is declared before base_, so the temporary folder exists before its path is read here.
InstalledTree::InstalledTree() : base_(dir_.path()) {
  root_ = base_ + "/destdir";
  home_ = base_ + "/home";
  stdfs::create_directories(home_);
  stdfs::create_directories(base_ + "/elsewhere");
  const std::string log = base_ + "/install.log";
  const int code =
      System("DESTDIR=" + Quoted(root_) + " " + Quoted(QV_CMAKE_COMMAND) + " --install " +
             Quoted(QV_BUILD_DIR) + " --prefix /usr > " + Quoted(log) + " 2>&1");
  // On success error_ stays empty, which is what every test asserts before using the tree.
  if (code != 0) error_ = "cmake --install failed:\n" + testing::ReadHostFile(log);
}

RunResult InstalledTree::Run(const std::string& command, const std::string& input) const {
  const std::string in = base_ + "/stdin.txt";
  const std::string out = base_ + "/stdout.txt";
  const std::string err = base_ + "/stderr.txt";
  testing::WriteHostFile(in, input);
  // env -i drops every inherited variable, so the program sees only these and the sanitizer
  // options kept below.
  std::string env = "env -i PATH=/usr/bin:/bin HOME=" + Quoted(home_) +
                    " XDG_DATA_HOME=" + Quoted(home_ + "/.local/share");
  for (const char* keep : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(keep)) env += std::string(" ") + keep + "=" + Quoted(value);
  }
  RunResult result;
  // The command is pasted in unquoted, so callers quote their own paths; the code is the shell's
  // exit code, which is the command's own unless timeout ends it.
  result.code = System("cd " + Quoted(base_ + "/elsewhere") + " && " + env + " timeout 120 " +
                       command + " < " + Quoted(in) + " > " + Quoted(out) + " 2> " + Quoted(err));
  result.out = testing::ReadHostFile(out);
  result.err = testing::ReadHostFile(err);
  return result;
}

std::string Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : stdfs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    // The count is in the clock's own units, so any change to a file's modification time shows as
    // a different line.
    const auto time = entry.last_write_time().time_since_epoch().count();
    files[entry.path().string()] = std::to_string(entry.file_size()) + " " + std::to_string(time);
  }
  std::ostringstream text;
  for (const auto& [name, facts] : files) text << name << " " << facts << "\n";
  return text.str();
}

bool OnPath(const std::string& program) {
  // The name is passed to the shell unquoted.
  return System("command -v " + program + " > /dev/null 2>&1") == 0;
}

}  // namespace qv::packaging
