/*
 * Builds the drive map from plain settings. The QUORVANTA_DRIVES text is parsed into
 * letter-to-root entries, and a default drive C is added under the user's data folder. Roots are
 * canonicalized and refused when one lies inside another. The start folder then goes on the drive
 * that holds it, or on the first free letter from D.
 */
#include "platform/fs/drive_map.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/fs/detail/host_path.h"

namespace qv::fs {
namespace {

using detail::IsWithin;
using detail::NormalizeHostPath;

// Strips spaces and tabs only; an all-blank view gives "".
std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

Status CheckNesting(const DriveMap& map) {
  // Checks every ordered pair of distinct letters; the first pair found, in letter order, is the
  // one reported.
  for (const auto& [a, root_a] : map.roots) {
    for (const auto& [b, root_b] : map.roots) {
      if (a != b && IsWithin(root_b, root_a)) {
        return Status::InvalidArgument(std::string("drive map: ") + b + "=" + root_b +
                                       " lies inside " + a + "=" + root_a +
                                       "; nested drives are refused");
      }
    }
  }
  return Status::OK();
}

}  // namespace

Result<DriveMap> ParseDriveMap(std::string_view text, const std::string& host_cwd) {
  DriveMap map;
  size_t pos = 0;
  // The <= lets the text after the last ';' be parsed too; an empty entry, as from ";;" or a
  // trailing ';', is skipped.
  while (pos <= text.size()) {
    size_t end = text.find(';', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string entry = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (entry.empty()) continue;
    size_t eq = entry.find('=');
    std::string letter = eq == std::string::npos ? entry : Trim(entry.substr(0, eq));
    // "c:" and "c" both give drive C; any other length leaves '\0', which the range check below
    // refuses.
    if (letter.size() == 2 && letter[1] == ':') letter.pop_back();
    char drive = letter.size() == 1
                     ? static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])))
                     : '\0';
    std::string folder = eq == std::string::npos ? "" : Trim(entry.substr(eq + 1));
    // An entry without '=' has an empty folder, so it is refused here.
    if (drive < 'A' || drive > 'Z' || folder.empty()) {
      return Status::InvalidArgument("drive map: \"" + entry +
                                     "\" is not LETTER=FOLDER (for example C=/srv/pos/c)");
    }
    if (map.roots.count(drive)) {
      return Status::InvalidArgument(std::string("drive map: drive ") + drive + " is given twice");
    }
    map.roots[drive] = NormalizeHostPath(folder, host_cwd);
  }
  // Nesting needs every root, so it is checked only after the whole text is read.
  QV_RETURN_IF_ERROR(CheckNesting(map));
  return map;
}

Result<DriveMap> MakeDriveMap(const DriveSettings& settings) {
  DriveMap map;
  if (settings.drives_set) {
    QV_ASSIGN_OR_RETURN(map, ParseDriveMap(settings.drives, settings.start_dir));
  }
  if (!map.roots.count('C')) {
    auto absolute = [](const std::string& dir) { return !dir.empty() && dir[0] == '/'; };
    std::string data;
    if (absolute(settings.xdg_data_home)) {
      data = settings.xdg_data_home;
    } else if (absolute(settings.home)) {
      data = settings.home + "/.local/share";
    } else if (absolute(settings.account_home)) {
      data = settings.account_home + "/.local/share";
    } else {
      return Status::InvalidArgument(
          "drive map: no home folder for drive C (HOME is unset or relative and the account has "
          "none); set HOME, XDG_DATA_HOME or QUORVANTA_DRIVES");
    }
    // For example, HOME=/home/u with no XDG_DATA_HOME builds this from
    // /home/u/.local/share/quorvanta/c.
    map.roots['C'] = NormalizeHostPath(data + "/quorvanta/c", "/");
  }
  if (settings.canonical) {
    // Roots are canonicalized before this second nesting check, since resolving links can make
    // roots nest that did not as written.
    for (auto& entry : map.roots) entry.second = settings.canonical(entry.second);
  }
  QV_RETURN_IF_ERROR(CheckNesting(map));

  std::string start = NormalizeHostPath(settings.start_dir, "/");
  if (settings.canonical) start = settings.canonical(start);
  // The first root in letter order that holds start wins. With root /srv/pos/c and start
  // /srv/pos/c/QV/BIN, current_dir is "QV/BIN"; a root of "/" drops only the leading slash.
  for (const auto& [letter, root] : map.roots) {
    if (!IsWithin(start, root)) continue;
    map.current = letter;
    map.current_dir =
        start.size() > root.size() ? start.substr(root == "/" ? 1 : root.size() + 1) : "";
    return map;
  }
  // Only the first free letter is tried, because every path through the body returns. Start lies
  // in no root, so refusing any root inside it keeps the new drive from nesting.
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    if (map.roots.count(letter)) continue;
    for (const auto& [other, root] : map.roots) {
      if (IsWithin(root, start)) {
        // Drive C is always in the map by now, so falling back to its root needs no check.
        if (settings.unmapped_start_ok) {
          map.current = 'C';
          map.current_dir = "";
          return map;
        }
        return Status::InvalidArgument(
            std::string("drive map: the start folder ") + start + " would become drive " + letter +
            " but holds drive " + other + " (" + root +
            "); nested drives are refused. Start in another folder or set QUORVANTA_DRIVES");
      }
    }
    map.roots[letter] = start;
    map.current = letter;
    map.current_dir = "";
    return map;
  }
  // Reached only when D to Z are all taken.
  return Status::InvalidArgument("drive map: no free drive letter for the start folder " + start);
}

DriveSettings DriveSettingsFromProcess() {
  DriveSettings s;
  // A value that is present but empty still counts as set, and then parses to no drives.
  if (const char* v = std::getenv("QUORVANTA_DRIVES")) {
    s.drives_set = true;
    s.drives = v;
  }
  if (const char* v = std::getenv("XDG_DATA_HOME")) s.xdg_data_home = v;
  if (const char* v = std::getenv("HOME")) s.home = v;
  if (s.home.empty() || s.home[0] != '/') {  // only asked when it matters
    struct passwd entry;
    struct passwd* found = nullptr;
    char buf[4096];
    // On a failed lookup, no entry, or a buffer too small for the entry, account_home stays empty
    // and MakeDriveMap skips it.
    if (::getpwuid_r(::getuid(), &entry, buf, sizeof buf, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
      s.account_home = found->pw_dir;
    }
  }
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf) != nullptr) s.start_dir = buf;
  s.canonical = [](const std::string& path) {
    char real[PATH_MAX];
    // A path that realpath cannot resolve, such as a drive C folder not yet created, comes back
    // unchanged.
    return ::realpath(path.c_str(), real) != nullptr ? std::string(real) : path;
  };
  return s;
}

std::string WindowsFolderFromProcess() {
  const char* v = std::getenv("QUORVANTA_WINDIR");
  // An empty value counts as unset.
  return v != nullptr && *v != '\0' ? std::string(v) : std::string("C:\\WINDOWS");
}

}  // namespace qv::fs
