/*
 * Chooses the folder the program starts in by looking for the menu table, first in the current
 * folder and then in media beside the binary. SelfExecutable supplies the binary's path,
 * InstalledMedia turns it into that media folder, and StartFolder picks between the two.
 */
#include "app/start_folder.h"

#include <filesystem>

#include "build_info.h"
#include "platform/fs/ascii.h"

namespace qv::app {

namespace {

constexpr char kMenuTable[] = "menuset.dbf";

// The menu table is found in any case, as the program opens it.
bool HoldsMenuTable(fs::Env& env, const std::string& dir) {
  Result<std::vector<fs::DirEntry>> entries = env.List(dir);
  if (!entries.ok()) return false;
  for (const fs::DirEntry& entry : *entries) {
    // Names are lowered before comparing, so MENUSET.DBF also counts.
    if (fs::ToLowerAscii(entry.name) == kMenuTable) return true;
  }
  return false;
}

}  // namespace

std::string InstalledMedia(fs::Env& env, const std::string& exe_path) {
  const size_t slash = exe_path.rfind('/');
  // An empty or relative path, or one with no slash, yields "".
  if (exe_path.empty() || exe_path[0] != '/' || slash == std::string::npos) return "";
  // lexically_normal folds "." and ".." parts, so a kBinToData that climbs out of the bin folder
  // still gives a plain absolute path.
  const std::string media =
      std::filesystem::path(exe_path.substr(0, slash) + "/" + build::kBinToData + "/media")
          .lexically_normal()
          .string();
  return HoldsMenuTable(env, media) ? media : "";
}

std::string StartFolder(fs::Env& env, const std::string& cwd, const std::string& exe_path) {
  if (HoldsMenuTable(env, cwd)) return cwd;
  const std::string media = InstalledMedia(env, exe_path);
  return media.empty() ? cwd : media;
}

std::string SelfExecutable(fs::Env& env) {
  // Any failure to read the link gives "", which InstalledMedia then rejects.
  Result<std::string> target = env.ReadLink("/proc/self/exe");
  return target.ok() ? *target : std::string();
}

}  // namespace qv::app
