/*
 * Builds a desktop entry for an installation and writes it where a Linux desktop looks for
 * launchers. LauncherFor fills a Launcher from the install context: the running program's path and
 * a drive map made from the filesystem's roots. DesktopEntryText turns the Launcher into the
 * entry's text, escaping each value. WriteLauncher puts that text in the applications folder and,
 * when asked and when that folder exists, on the desktop, taking both folders from
 * LauncherPlacesFrom. WriteLauncherOrTell shows a write failure in an information box instead of
 * returning it.
 */
#include "install/desktop_entry.h"

#include <sys/stat.h>

#include "platform/fs/ascii.h"
#include "tables/notices.h"

namespace qv::install {

namespace {

// A string value: backslash and control characters escaped.
std::string EntryValue(std::string_view text) {
  // Only these four characters are rewritten. A name containing a line break ends up on one line
  // with a literal backslash-n in its place.
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

// One Exec argument: quoted when it holds a reserved character, with ", `,
// $ and \ escaped inside the quotes; % doubled as field codes want.
std::string ExecArgument(std::string_view arg) {
  const std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`=";
  std::string quoted;
  // An empty argument is still quoted, so it stays as one argument ("") instead of vanishing.
  bool quote = arg.empty();
  for (char c : arg) {
    if (reserved.find(c) != std::string_view::npos) quote = true;
    // All four escaped characters are also reserved, so any escape forces the quotes: a$b becomes
    // "a\$b".
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    // % is not reserved, so 50% stays unquoted but is written as 50%%.
    if (c == '%') quoted += '%';
  }
  return quote ? "\"" + quoted + "\"" : quoted;
}

// "quorvanta-c-quorvanta_scheduler.desktop": one per drive and folder.
std::string FileNameFor(char drive, const std::string& folder_name) {
  // Drive C and folder Quorvanta_Scheduler give quorvanta-c-quorvanta_scheduler.desktop. Every
  // character other than a lowercase letter, digit or underscore becomes an underscore, so "a b"
  // and "a-b" map to the same file name.
  std::string name = std::string("quorvanta-") + fs::LowerAscii(drive);
  if (!folder_name.empty()) name += '-';
  for (char c : fs::ToLowerAscii(folder_name)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    name += plain ? c : '_';
  }
  return name + ".desktop";
}

// Null, empty and relative values all become "", which callers read as no folder.
std::string Absolute(const char* value) {
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

}  // namespace

std::string DesktopEntryText(const Launcher& launcher) {
  // Each part is Exec-quoted here, and then the whole line is escaped again by EntryValue. A
  // backslash in a path therefore appears as four in the file.
  const std::string exec = "env " + ExecArgument("QUORVANTA_DRIVES=" + launcher.drives) + " " +
                           ExecArgument(launcher.program);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         EntryValue(launcher.name) + "\n" + "Comment=" + EntryValue(launcher.comment) + "\n" +
         "Exec=" + EntryValue(exec) + "\n" + "Path=" + EntryValue(launcher.folder) + "\n" +
         "Icon=quorvanta-setup\n"
         "Terminal=false\n"
         "Categories=Office;Finance;\n";
}

LauncherPlaces LauncherPlacesFrom(const std::function<const char*(const char*)>& getenv) {
  const std::string home = Absolute(getenv("HOME"));
  LauncherPlaces places;
  // XDG_DATA_HOME takes precedence over HOME. When neither is absolute, applications stays "" and
  // WriteLauncher writes nothing.
  const std::string data = Absolute(getenv("XDG_DATA_HOME"));
  if (!data.empty()) {
    places.applications = data + "/applications";
  } else if (!home.empty()) {
    places.applications = home + "/.local/share/applications";
  }
  places.desktop = Absolute(getenv("XDG_DESKTOP_DIR"));
  if (places.desktop.empty() && !home.empty()) places.desktop = home + "/Desktop";
  return places;
}

Launcher LauncherFor(InstallContext& ic, char drive, const std::string& folder_name,
                     const std::string& folder, const std::string& name) {
  fs::WinFs& fs = ic.ctx.fs();
  Launcher launcher;
  // Leading backslashes are dropped, so "\Quorvanta_Scheduler" does not put an underscore at the
  // start of the name. A folder made only of backslashes gives quorvanta-c.desktop.
  const size_t first = folder_name.find_first_not_of('\\');
  launcher.file_name =
      FileNameFor(drive, first == std::string::npos ? "" : folder_name.substr(first));
  launcher.name = name;
  launcher.comment = "Quorvanta in " + std::string(1, drive) + ":" + folder_name;
  Result<std::string> self = fs.env().ReadLink("/proc/self/exe");
  // If the link cannot be read, the launcher starts the bare program name.
  launcher.program = self.ok() ? *self : "quorvanta-setup";
  // Drive C always (the Windows folders live there), and the drive of the
  // installation when it is another.
  launcher.drives = "C=" + fs.Root('C');
  // A drive other than C that has no root is left out of the map.
  if (drive != 'C' && !fs.Root(drive).empty()) {
    launcher.drives += std::string(";") + drive + "=" + fs.Root(drive);
  }
  launcher.folder = folder;
  return launcher;
}

Status WriteLauncher(InstallContext& ic, const Launcher& launcher, bool on_desktop) {
  fs::Env& env = ic.ctx.fs().env();
  const LauncherPlaces places = LauncherPlacesFrom(ic.shell.options.getenv);
  // No home: there is no desktop to show a launcher either.
  if (places.applications.empty()) return Status::OK();
  const std::string text = DesktopEntryText(launcher);
  // The applications folder may not exist yet on a fresh account.
  for (size_t pos = 1; pos <= places.applications.size(); ++pos) {
    if (pos == places.applications.size() || places.applications[pos] == '/') {
      Status s = env.MakeDir(places.applications.substr(0, pos));
      if (!s.ok() && !s.IsExists()) return s;
    }
  }
  QV_RETURN_IF_ERROR(
      fs::WriteWholeFile(env, places.applications + "/" + launcher.file_name, text, true));
  // The desktop folder is only checked, never created. When it is missing, or when on_desktop is
  // false, the result is still OK.
  if (!on_desktop || places.desktop.empty() || !env.Stat(places.desktop).ok()) return Status::OK();
  const std::string on_screen = places.desktop + "/" + launcher.file_name;
  QV_RETURN_IF_ERROR(fs::WriteWholeFile(env, on_screen, text, true));
  // Desktops start only launchers their owner may execute.
  ::chmod(on_screen.c_str(), 0755);
  return Status::OK();
}

void WriteLauncherOrTell(InstallContext& ic, const Launcher& launcher, bool on_desktop) {
  Status s = WriteLauncher(ic, launcher, on_desktop);
  // The failure is reported, not returned, so the caller carries on.
  if (!s.ok()) tables::Inform(ic.ctx, "The desktop entry was not written: " + s.ToString());
}

}  // namespace qv::install
