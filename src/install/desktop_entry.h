// The program group and the desktop shortcut as a Linux desktop knows them:
// a desktop entry in the user's applications folder (and one on the
// desktop) that starts this program in an installation's data folder, with
// the drive map that finds that folder. The Windows files on drive C are
// made as before; these are what the user's desktop shows.
#pragma once

#include <functional>
#include <string>

#include "install/install_context.h"
#include "platform/fs/status.h"

namespace qv::install {

struct Launcher {
  std::string file_name;  // "quorvanta-c-quorvanta_scheduler.desktop"
  std::string name;       // the menu's caption
  std::string comment;
  std::string program;  // absolute host path of the program started
  std::string drives;   // QUORVANTA_DRIVES for it ("C=/x/c;D=/y")
  std::string folder;   // the host folder it starts in
};

// The desktop entry's text (values escaped as the desktop entry format
// wants them; Exec quoted for its own rules).
std::string DesktopEntryText(const Launcher& launcher);

// Where launchers go: the applications folder ($XDG_DATA_HOME/applications,
// else ~/.local/share/applications) and the desktop ($XDG_DESKTOP_DIR, else
// ~/Desktop). "" where no absolute folder can be named.
struct LauncherPlaces {
  std::string applications;
  std::string desktop;
};
LauncherPlaces LauncherPlacesFrom(const std::function<const char*(const char*)>& getenv);

// The launcher of the installation folder_name ("\Quorvanta_Scheduler") on
// drive, whose host folder is folder, named name, for this process's
// program and drive map.
Launcher LauncherFor(InstallContext& ic, char drive, const std::string& folder_name,
                     const std::string& folder, const std::string& name);

// Writes launcher into the applications folder and, with on_desktop, onto
// the desktop when that folder exists (it is never created). Nothing, and
// OK, when no home folder is known. The first failure, naming the file.
Status WriteLauncher(InstallContext& ic, const Launcher& launcher, bool on_desktop);

// WriteLauncher, telling a failure in an information box: the Windows
// part of the install is done and stays.
void WriteLauncherOrTell(InstallContext& ic, const Launcher& launcher, bool on_desktop);

}  // namespace qv::install
