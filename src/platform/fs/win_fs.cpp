// Resolution of Windows paths and the current drive and folders.
#include "platform/fs/win_fs.h"

#include <deque>

#include "platform/fs/detail/host_path.h"
#include "platform/fs/short_name.h"
#include "platform/fs/wildcard.h"

namespace qv::fs {
namespace {

using detail::JoinHost;

// ReadLinkInDrive counts every link followed in one Walk against this, so the seventeenth link
// read fails with InvalidArgument.
constexpr int kMaxLinks = 16;  // as a loop of links must end somewhere

// Joins with no leading or trailing backslash: {"SETUP", "1.co"} gives "SETUP\1.co", and an empty
// list gives "".
std::string JoinBackslashes(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : "\\") + name;
  return out;
}

}  // namespace

WinFs::WinFs(Env& env, DriveMap drives, std::string windows_folder)
    : env_(env),
      roots_(std::move(drives.roots)),
      current_(drives.current),
      windows_folder_(std::move(windows_folder)) {
  // Only the starting drive gets a current folder here; another drive has one only after ChangeDir
  // reaches it.
  current_dirs_[current_] = detail::SplitHostPath(drives.current_dir);
}

Status WinFs::ChangeDrive(char letter) {
  letter = UpperAscii(letter);
  if (!roots_.count(letter))
    return Status::NotFound(std::string("drive ") + letter + ": is not mapped");
  current_ = letter;
  return Status::OK();
}

std::string WinFs::CurrentDir(char letter) const {
  // Zero picks the current drive; a drive with no entry in current_dirs_ reads as its root, "".
  auto it = current_dirs_.find(letter == 0 ? current_ : UpperAscii(letter));
  return it == current_dirs_.end() ? "" : JoinBackslashes(it->second);
}

Status WinFs::ChangeDir(std::string_view path) {
  // Locate follows links and matches names in any case or by short name, so the stored names are
  // those found on the host, not as written.
  QV_ASSIGN_OR_RETURN(Located loc, Locate(path));
  // Locate succeeds for a missing last part with exists false, so that case is turned into
  // NotFound here.
  if (!loc.exists || !loc.info.is_dir) {
    return Status::NotFound("no folder " + std::string(path));
  }
  // Unlike ChangeDrive, this also switches the current drive to the folder's drive.
  current_ = loc.drive;
  current_dirs_[loc.drive] = std::move(loc.names);
  return Status::OK();
}

std::string WinFs::Root(char letter) const {
  auto it = roots_.find(UpperAscii(letter));
  return it == roots_.end() ? "" : it->second;
}

Result<std::string> WinFs::WindowsPath(std::string_view host) const {
  const std::string norm = detail::NormalizeHostPath(std::string(host), "/");
  const std::pair<const char, std::string>* best = nullptr;
  // The deepest root holding the path wins: with C at /srv and D at /srv/d, /srv/d/x gives D:\x;
  // equal roots keep the lower letter.
  for (const auto& drive : roots_) {
    if (!detail::IsWithin(norm, drive.second)) continue;
    if (best == nullptr || drive.second.size() > best->second.size()) best = &drive;
  }
  if (best == nullptr) return Status::NotFound(norm + " is on no mapped drive");
  const std::string& root = best->second;
  // A root of "/" keeps the whole path; otherwise the root's characters are cut, so "/srv/c/Q/x"
  // under root "/srv/c" leaves "/Q/x", which splits into Q and x.
  const std::string rest = norm.substr(root == "/" ? 0 : root.size());
  return std::string(1, best->first) + ":\\" + JoinBackslashes(detail::SplitHostPath(rest));
}

Result<std::pair<char, std::vector<std::string>>> WinFs::Absolute(const WinPath& path) const {
  // A path without a drive letter uses the current drive.
  char drive = path.drive != 0 ? path.drive : current_;
  if (!roots_.count(drive))
    return Status::NotFound(std::string("drive ") + drive + ": is not mapped");
  std::vector<std::string> base;
  // A rooted path ("\EXE") starts at the drive's root; otherwise the drive's current folder, when
  // it has one, is the base.
  if (!path.rooted) {
    auto it = current_dirs_.find(drive);
    if (it != current_dirs_.end()) base = it->second;
  }
  QV_ASSIGN_OR_RETURN(std::vector<std::string> parts, JoinParts(std::move(base), path.parts));
  return std::make_pair(drive, std::move(parts));
}

Result<DirEntry> FindNameInFolder(Env& env, const std::string& dir_host, const std::string& name) {
  // One Stat tries the exact name first, so the folder is listed only after NotFound; any other
  // error is returned as it is.
  Result<FileInfo> exact = env.Stat(JoinHost(dir_host, name));
  if (exact.ok()) return DirEntry{name, *exact};
  if (!exact.status().IsNotFound()) return exact.status();
  QV_ASSIGN_OR_RETURN(std::vector<DirEntry> entries, env.List(dir_host));
  const DirEntry* found = nullptr;
  for (const DirEntry& e : entries) {
    // Several spellings of one name: take the first in byte order, so the
    // choice does not depend on the order the host lists them.
    if (EqualsNoCase(e.name, name) && (found == nullptr || e.name < found->name)) found = &e;
  }
  // Short names are tried only when no name matches in any case and the name holds a tilde;
  // shorts[i] is taken as the short name of entries[i].
  if (found == nullptr && name.find('~') != std::string::npos) {
    std::vector<std::string> names;
    for (const DirEntry& e : entries) names.push_back(e.name);
    std::vector<std::string> shorts = ShortNames(names);
    for (size_t i = 0; i < shorts.size() && found == nullptr; ++i) {
      if (EqualsNoCase(shorts[i], name)) found = &entries[i];
    }
  }
  if (found == nullptr) return Status::NotFound("no " + name + " in " + dir_host);
  return *found;
}

Result<FileInfo> WinFs::RootInfo(const std::string& root) {
  QV_ASSIGN_OR_RETURN(FileInfo info, env_.Stat(root));
  // The map names the drive's folder; that folder may be reached by a link.
  if (info.is_symlink && env_.List(root).ok()) {
    info.is_symlink = false;
    info.is_dir = true;
  }
  return info;
}

std::string WinFs::HostOf(char drive, const std::vector<std::string>& names) const {
  // at() throws for an unmapped drive; Walk's drive comes from Absolute, which has checked it.
  std::string host = roots_.at(drive);
  for (const std::string& name : names) host = JoinHost(host, name);
  return host;
}

Result<WinFs::LinkTarget> WinFs::ReadLinkInDrive(char drive, const std::string& link, int* hops) {
  // hops is shared over the whole walk, so chains and loops of links are cut at kMaxLinks however
  // they nest.
  if (++*hops > kMaxLinks) return Status::InvalidArgument("path: too many links at " + link);
  QV_ASSIGN_OR_RETURN(std::string target, env_.ReadLink(link));
  LinkTarget out;
  // A relative target becomes parts from the link's folder; Walk puts them ahead of the rest, and
  // any ".." in them pops names already walked.
  if (target.empty() || target[0] != '/') {
    out.parts = detail::SplitHostPath(target);  // ".." in it is checked as it is walked
    return out;
  }
  const std::string& root = roots_.at(drive);
  std::string norm = detail::NormalizeHostPath(target, "/");
  // An absolute target must lie under this drive's root; its remainder becomes parts from that
  // root.
  if (!detail::IsWithin(norm, root)) {
    return Status::InvalidArgument("path: the link " + link + " leads off drive " +
                                   std::string(1, drive) + ": to " + target);
  }
  out.absolute = true;
  out.parts = detail::SplitHostPath(norm.substr(root == "/" ? 0 : root.size()));
  return out;
}

Result<WinFs::Located> WinFs::Walk(char drive, const std::vector<std::string>& parts,
                                   bool follow_last) {
  Located loc;
  loc.drive = drive;
  // A deque, so that a link's target parts can be pushed in front of the parts still to walk.
  std::deque<std::string> pending(parts.begin(), parts.end());
  int hops = 0;
  bool settled = false;  // loc.exists and loc.info describe the end of the walk
  while (!pending.empty()) {
    std::string part = std::move(pending.front());
    pending.pop_front();
    // Only a last part found by name sets settled again, so a walk ending on ".", ".." or a
    // followed link stats the final names after the loop.
    settled = false;
    if (part == ".") continue;
    if (part == "..") {  // only from a link's target: the path itself was joined
      if (loc.names.empty()) return Status::InvalidArgument("path: a link leads above the root");
      loc.names.pop_back();
      continue;
    }
    bool last = pending.empty();
    std::string dir = HostOf(drive, loc.names);
    if (HasWildcards(part)) return Status::InvalidArgument("path: wildcard in \"" + part + "\"");
    Result<DirEntry> entry = FindNameInFolder(env_, dir, part);
    if (!entry.ok()) {
      if (!entry.status().IsNotFound()) return entry.status();
      // A missing folder on the way is NotFound; a missing last part ends the walk with exists
      // false and host naming the new entry.
      if (!last) return Status::NotFound("no folder " + part + " in " + dir);
      loc.names.push_back(part);  // a new entry, under the name as written
      loc.host = JoinHost(dir, part);
      return loc;
    }
    // A link on the way is always followed; the last part's link is followed only with
    // follow_last, so a caller can reach the link itself.
    if (entry->info.is_symlink && (follow_last || !last)) {
      QV_ASSIGN_OR_RETURN(LinkTarget target,
                          ReadLinkInDrive(drive, JoinHost(dir, entry->name), &hops));
      // An absolute target restarts the walk from the drive's root.
      if (target.absolute) loc.names.clear();
      pending.insert(pending.begin(), target.parts.begin(), target.parts.end());
      continue;
    }
    if (!last && !entry->info.is_dir) {
      return Status::NotFound("path: " + entry->name + " in " + dir + " is not a folder");
    }
    // Stored as found on the host, so the built host path names the real entry whatever case or
    // short name was written.
    loc.names.push_back(entry->name);
    if (last) {
      loc.exists = true;
      loc.info = entry->info;
      settled = true;
    }
  }
  // With C at /srv/c and names {"Q", "1.co"}, host is /srv/c/Q/1.co.
  loc.host = HostOf(drive, loc.names);
  if (!settled) {
    // No names left means the drive's root, which may itself be a link, so RootInfo decides.
    QV_ASSIGN_OR_RETURN(loc.info, loc.names.empty() ? RootInfo(loc.host) : env_.Stat(loc.host));
    loc.exists = true;
  }
  return loc;
}

Result<WinFs::Located> WinFs::Locate(std::string_view path, bool follow_last) {
  QV_ASSIGN_OR_RETURN(WinPath parsed, ParseWinPath(path));
  QV_ASSIGN_OR_RETURN(auto absolute, Absolute(parsed));
  return Walk(absolute.first, absolute.second, follow_last);
}

Result<std::string> WinFs::Resolve(std::string_view path) {
  QV_ASSIGN_OR_RETURN(Located loc, Locate(path));
  // A missing last entry still resolves, to its host path under the name as written.
  return loc.host;
}

Result<std::string> WinFs::ShortPath(std::string_view path) {
  QV_ASSIGN_OR_RETURN(Located loc, Locate(path));
  if (!loc.exists) return Status::NotFound("no " + std::string(path));
  std::string out = std::string(1, loc.drive) + ":\\";
  std::string dir = roots_.at(loc.drive);
  // Each level's short name depends on its siblings, so every folder on the way is listed once
  // while dir follows the stored names down from the root.
  for (size_t i = 0; i < loc.names.size(); ++i) {
    QV_ASSIGN_OR_RETURN(std::vector<DirEntry> entries, env_.List(dir));
    std::vector<std::string> siblings;
    for (const DirEntry& e : entries) siblings.push_back(e.name);
    if (i > 0) out += '\\';
    out += ShortName(loc.names[i], siblings);
    dir = JoinHost(dir, loc.names[i]);
  }
  return out;
}

}  // namespace qv::fs
