/*
 * Thin wrappers that turn WinFs Result values into the true/false or empty-list answers the
 * installer routines return.
 */
#include "install/folders.h"

namespace qv::install {

bool MakeFolder(fs::WinFs& fs, std::string_view path) { return fs.MakeDir(path).ok(); }

bool CreateEmptyFile(fs::WinFs& fs, std::string_view path) {
  Result<std::string> host = fs.Resolve(path);
  // Checking IsDir first keeps a folder of that name from ever reaching Open.
  if (!host.ok() || fs.IsDir(path)) return false;
  Result<std::unique_ptr<fs::File>> file = fs.env().Open(*host, fs::OpenMode::kCreate);
  return file.ok();
}

std::vector<std::string> ListFiles(fs::WinFs& fs, std::string_view pattern) {
  std::vector<std::string> names;
  Result<std::vector<fs::DirEntry>> entries = fs.List(pattern);
  // A failed listing, such as one of a missing folder, yields the empty list.
  if (!entries.ok()) return names;
  for (const fs::DirEntry& entry : *entries) names.push_back(entry.name);
  return names;
}

}  // namespace qv::install
