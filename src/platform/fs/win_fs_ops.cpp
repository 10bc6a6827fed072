// File operations and listings of WinFs, and the drive list.
#include <algorithm>

#include "platform/fs/detail/host_path.h"
#include "platform/fs/short_name.h"
#include "platform/fs/wildcard.h"
#include "platform/fs/win_fs.h"

namespace qv::fs {
namespace {

// Copies move data in blocks of 65536 bytes, so a file of any size needs only this much buffer.
constexpr size_t kCopyBlock = 64 * 1024;

// Small files of the host's /proc and /sys report no size; read to the end.
std::string ReadSmallFile(Env& env, const std::string& path) {
  Result<std::unique_ptr<File>> file = env.Open(path, OpenMode::kRead);
  if (!file.ok()) return "";
  std::string text;
  char buf[4096];
  for (;;) {
    size_t got = 0;
    // Each read starts at the current length of text, continuing where the last one stopped. A
    // failed read and end of file both end the loop, so the result is whatever was gathered, or ""
    // when the open failed.
    if (!(*file)->ReadAt(text.size(), sizeof buf, buf, &got).ok() || got == 0) break;
    text.append(buf, got);
  }
  return text;
}

// Example: "/a/b" gives "/a". "/a" (slash at index 0) and a path with no slash both give "/".
std::string HostParent(const std::string& host) {
  const size_t slash = host.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : host.substr(0, slash);
}

}  // namespace

// Example: "/d/x.dbf" gives "/d/~x.dbf.cpy", and "x" gives "~x.cpy". Because the name is fixed per
// target, Copy can remove a leftover before writing.
std::string CopyTempName(const std::string& host_target) {
  const size_t slash = host_target.rfind('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  return host_target.substr(0, name) + "~" + host_target.substr(name) + ".cpy";
}

// The folder's host path reported by ListIn is not needed here and is discarded.
Result<std::vector<DirEntry>> WinFs::List(std::string_view pattern, bool with_dirs) {
  std::string dir_host;
  return ListIn(pattern, with_dirs, &dir_host);
}

// The last component is the mask ("*" when the path has no parts), and the rest names the folder.
// A folder that is missing, or a path that is not a folder, gives an empty list; other lookup
// errors are returned. dir_host is set only when the folder exists.
Result<std::vector<DirEntry>> WinFs::ListIn(std::string_view pattern, bool with_dirs,
                                            std::string* dir_host) {
  QV_ASSIGN_OR_RETURN(WinPath parsed, ParseWinPath(pattern));
  std::string mask = "*";
  if (!parsed.parts.empty()) {
    mask = parsed.parts.back();
    parsed.parts.pop_back();
  }
  QV_ASSIGN_OR_RETURN(auto absolute, Absolute(parsed));
  Result<Located> dir = Walk(absolute.first, absolute.second);
  if (!dir.ok() && dir.status().IsNotFound()) return std::vector<DirEntry>{};
  if (!dir.ok()) return dir.status();
  if (!dir->exists || !dir->info.is_dir) return std::vector<DirEntry>{};
  *dir_host = dir->host;

  QV_ASSIGN_OR_RETURN(std::vector<DirEntry> entries, env_.List(dir->host));
  std::vector<std::string> shorts;
  // Short names are built only for a mask with no wildcards, so an exact mask can also match an
  // entry's short name. shorts[i] belongs to entries[i], which is why every entry is included
  // before any is skipped.
  if (!HasWildcards(mask)) {
    std::vector<std::string> names;
    for (const DirEntry& e : entries) names.push_back(e.name);
    shorts = ShortNames(names);
  }
  std::vector<DirEntry> out;
  for (size_t i = 0; i < entries.size(); ++i) {
    DirEntry& e = entries[i];
    // A link is walked from the drive with its name appended, and its target's info replaces the
    // link's own. Links the walk cannot resolve, or whose target does not exist, are left out.
    if (e.info.is_symlink) {
      std::vector<std::string> parts = absolute.second;
      parts.push_back(e.name);
      Result<Located> target = Walk(absolute.first, parts);
      if (!target.ok() || !target->exists) continue;  // off the drive, or dangling
      e.info = target->info;
    }
    // Folders are filtered after links are resolved, so a link to a folder counts as a folder.
    if (e.info.is_dir && !with_dirs) continue;
    bool match =
        MatchesWildcard(mask, e.name) || (!shorts.empty() && EqualsNoCase(mask, shorts[i]));
    if (match) out.push_back(e);
  }
  // Sorting with LessNoCase makes the order independent of the host's listing order.
  std::sort(out.begin(), out.end(),
            [](const DirEntry& a, const DirEntry& b) { return LessNoCase(a.name, b.name); });
  return out;
}

// Erases only files, since ListIn is called without folders, and joins each name to the folder
// ListIn reported. A file already gone counts neither as erased nor as an error. Every file is
// tried, and the first other error wins over the count.
Result<int> WinFs::EraseMatching(std::string_view pattern) {
  std::string dir_host;
  QV_ASSIGN_OR_RETURN(std::vector<DirEntry> files, ListIn(pattern, false, &dir_host));
  int erased = 0;
  Status first;
  for (const DirEntry& e : files) {
    Status s = env_.Remove(detail::JoinHost(dir_host, e.name));
    if (s.ok()) {
      ++erased;
    } else if (!s.IsNotFound() && first.ok()) {
      first = s;  // the others are still erased
    }
  }
  if (!first.ok()) return first;
  return erased;
}

bool WinFs::Exists(std::string_view path_or_pattern) {
  Result<WinPath> parsed = ParseWinPath(path_or_pattern);
  if (!parsed.ok()) return false;
  // With a wildcard in the last component, true means at least one file matches. Otherwise the
  // path must name an existing non-folder. A parse error gives false.
  if (!parsed->parts.empty() && HasWildcards(parsed->parts.back())) {
    Result<std::vector<DirEntry>> found = List(path_or_pattern, false);
    return found.ok() && !found->empty();
  }
  Result<Located> loc = Locate(path_or_pattern);
  return loc.ok() && loc->exists && !loc->info.is_dir;
}

bool WinFs::IsDir(std::string_view path) {
  Result<Located> loc = Locate(path);
  return loc.ok() && loc->exists && loc->info.is_dir;
}

Status WinFs::Copy(std::string_view from, std::string_view to) {
  QV_ASSIGN_OR_RETURN(Located src, Locate(from));
  if (!src.exists) return Status::NotFound("copy: no file " + std::string(from));
  if (src.info.is_dir)
    return Status::InvalidArgument("copy: " + std::string(from) + " is a folder");
  QV_ASSIGN_OR_RETURN(Located dst, Locate(to));
  if (dst.exists && dst.info.is_dir) {
    return Status::InvalidArgument("copy: " + std::string(to) + " is a folder");
  }
  // Comparing host paths catches two spellings that Locate maps to one host file, which would
  // otherwise copy a file onto itself.
  if (dst.host == src.host) {
    return Status::InvalidArgument("copy: " + std::string(from) + " and " + std::string(to) +
                                   " are the same file");
  }
  const std::string dir = HostParent(dst.host);
  if (!env_.Stat(dir).ok()) return Status::NotFound("copy: no folder for " + std::string(to));
  // Write beside, sync, rename over: a failure or a killed process never
  // leaves a cut file under the target's name. A leftover of a killed copy
  // has a fixed name and is replaced by the next copy of that file.
  const std::string temp = CopyTempName(dst.host);
  (void)env_.Remove(temp);
  QV_ASSIGN_OR_RETURN(std::unique_ptr<File> in, env_.Open(src.host, OpenMode::kRead));
  // A target another program has open (a table in use) is refused; the
  // share lock is held until the new file has replaced it.
  std::unique_ptr<File> guard;
  // The existing target is opened and made exclusive before anything is written. If another holder
  // blocks this, Copy returns the error and the target is untouched.
  if (dst.exists) {
    QV_ASSIGN_OR_RETURN(guard, env_.Open(dst.host, OpenMode::kReadWrite));
    QV_RETURN_IF_ERROR(guard->SetShareMode(ShareMode::kExclusive));
  }
  // Rename runs only after the temp file is fully written and synced. On any failure the temp file
  // is removed and the target keeps its old content.
  Status written = WriteCopy(*in, temp);
  if (written.ok()) written = env_.Rename(temp, dst.host);
  if (!written.ok()) {
    (void)env_.Remove(temp);
    return written;
  }
  // The lock is released only after the rename, and the folder sync then makes the new name
  // durable.
  guard.reset();
  return env_.SyncDir(dir);
}

Status WinFs::WriteCopy(File& in, const std::string& temp) {
  QV_ASSIGN_OR_RETURN(std::unique_ptr<File> out, env_.Open(temp, OpenMode::kCreate));
  std::string buf(kCopyBlock, '\0');
  // Each block is written at the offset it was read from. A read of zero bytes ends the copy, so
  // an empty source gives an empty file.
  for (uint64_t offset = 0;;) {
    size_t got = 0;
    QV_RETURN_IF_ERROR(in.ReadAt(offset, buf.size(), buf.data(), &got));
    if (got == 0) break;
    QV_RETURN_IF_ERROR(out->WriteAt(offset, std::string_view(buf.data(), got)));
    offset += got;
  }
  // Syncing before Copy renames the file puts its data on disk before the target's name points at
  // it.
  return out->Sync();
}

Status WinFs::Erase(std::string_view path) {
  QV_ASSIGN_OR_RETURN(Located loc, Locate(path, /*follow_last=*/false));
  if (!loc.exists) return Status::NotFound("erase: no file " + std::string(path));
  if (loc.info.is_dir)
    return Status::InvalidArgument("erase: " + std::string(path) + " is a folder");
  return env_.Remove(loc.host);
}

Status WinFs::MakeDir(std::string_view path) {
  QV_ASSIGN_OR_RETURN(Located loc, Locate(path));
  // Anything already holding the name, file or folder, is refused.
  if (loc.exists) return Status::Exists("make folder: " + std::string(path) + " exists");
  return env_.MakeDir(loc.host);
}

Result<uint64_t> WinFs::FreeSpace(char letter) {
  std::string root = Root(letter);
  // An unmapped letter has an empty root.
  if (root.empty()) return Status::NotFound(std::string("drive ") + letter + ": is not mapped");
  return env_.FreeSpace(root);
}

std::vector<DriveInfo> WinFs::Drives() {
  std::string mountinfo = ReadSmallFile(env_, "/proc/self/mountinfo");
  auto is_removable = [this](const std::string& device) {
    // A partition keeps the flag on its disk, one folder up.
    std::string base = "/sys/class/block/" + device;
    std::string flag = ReadSmallFile(env_, base + "/removable");
    // A partition has no flag of its own, so the disk's flag one folder up is read instead.
    if (flag.empty()) flag = ReadSmallFile(env_, base + "/../removable");
    // Only the first character counts, so "1\n" means removable. An empty or unreadable flag means
    // not removable.
    return !flag.empty() && flag[0] == '1';
  };
  std::vector<DriveInfo> out;
  // Each entry of roots_ gives one drive, in the map's order. A root that cannot be statted or is
  // not a folder is kNoRoot; otherwise its mount line from mountinfo classifies it.
  for (const auto& [letter, root] : roots_) {
    Result<FileInfo> info = RootInfo(root);
    DriveType type = !info.ok() || !info->is_dir
                         ? DriveType::kNoRoot
                         : ClassifyMount(FindMount(mountinfo, root), is_removable);
    out.push_back(DriveInfo{letter, type});
  }
  return out;
}

}  // namespace qv::fs
