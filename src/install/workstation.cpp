#include "install/workstation.h"

#include <vector>

#include "install/desktop_entry.h"
#include "install/folders.h"
#include "install/program_group.h"
#include "platform/runtime/text.h"
#include "shell/startup/copy_file.h"
#include "tables/notices.h"
#include "tables/session_state.h"

namespace qv::install {

namespace {

constexpr const char* kBackup = "\\progra~1\\access~1\\backup";

// Where a workstation mounts the server's Quorvanta folder; its launcher
// maps it as drive F, the drive the instructions name.
constexpr const char* kServerMount = "/mnt/quorvanta";

// A Linux workstation mounts the share where Windows maps a network drive,
// and its launcher already starts in it, so steps 2 and 3 say so.
const char* const kInstructions =
    "Before launching Quorvanta from its Program Group on this computer:\r\n"
    "\r\n"
    "1. Make sure the Quorvanta folder on the Server Computer is shared\r\n"
    "with Access Type: FULL.\r\n"
    "\r\n"
    "2. Then on this computer mount the Quorvanta folder of the server\r\n"
    "at /mnt/quorvanta, read and write (it is drive F), and list it\r\n"
    "in /etc/fstab so that it is mounted again at logon.\r\n"
    "\r\n"
    "3. Then start \"Quorvanta Scheduler\" from the applications menu:\r\n"
    "it runs in F: (/mnt/quorvanta).\r\n"
    "To use another folder, change its Path and QUORVANTA_DRIVES in\r\n"
    "~/.local/share/applications/quorvanta-f.desktop ";

// The workstation's launcher: drive C of this computer, the server's
// folder as drive F.
Launcher WorkstationLauncher(InstallContext& ic) {
  Launcher launcher = LauncherFor(ic, 'F', "\\", kServerMount, "Quorvanta Scheduler");
  launcher.drives = "C=" + ic.ctx.fs().Root('C') + ";F=" + kServerMount;
  launcher.comment = "Quorvanta from the server's folder, mounted at /mnt/quorvanta";
  return launcher;
}

}  // namespace

bool Terminal(InstallContext& ic) {
  tables::Context& ctx = ic.ctx;
  fs::WinFs& fs = ctx.fs();
  if (fs.Exists(std::string("c:") + k9xGroup + "\\" + kShortcut)) {
    tables::Inform(
        ctx,
        "Quorvanta already has a Program Group\r\nAny changes to it will have to be done "
        "manually.");
  } else {
    Make9xProgramGroup(fs);
    const std::string source = tables::TextVar(ctx.session(), "SOURCE_DRV") + "exe\\";
    for (const char* file : {kShortcut, "d.exe"}) {
      shell::CopyFile(ctx.session(), fs, ic.shell, shell::CopyRequest{file, source, k9xGroup, "C"});
    }
    WriteLauncherOrTell(ic, WorkstationLauncher(ic), false);
  }
  tables::Inform(ctx, kInstructions);
  tables::Inform(ctx, "Work Station Setup Complete.");
  return true;
}

bool InstallB(InstallContext& ic) {
  tables::Context& ctx = ic.ctx;
  fs::WinFs& fs = ctx.fs();
  ctx.session().DeclarePrivate("DEST_DRIVE", "C");
  if (rt::Upper(ctx.gui().WindowsFolder()).find("WINNT") != std::string::npos) {
    tables::Inform(ctx, "For Windows 98 and ME only");
    return false;
  }
  tables::ProgressNote(ctx, "Installing MsBackup....");
  const std::string source = tables::TextVar(ctx.session(), "SOURCE_DRV") + "backup\\";
  const std::vector<std::string> subs = {"", "reports\\", "system\\", "system\\catalogs\\"};
  std::vector<std::vector<std::string>> listings;
  for (const std::string& sub : subs) {
    listings.push_back(ListFiles(fs, source + sub + "*.*"));
  }
  std::vector<std::string> targets;
  for (const std::string& sub : subs) {
    std::string target = std::string(kBackup) + (sub.empty() ? "" : "\\" + sub);
    if (target.back() == '\\') target.pop_back();
    // An existing folder is fine; a missing one fails the copies into it, which report.
    (void)MakeFolder(fs, "c:" + target);
    targets.push_back(target);
  }
  for (size_t i = 0; i < subs.size(); ++i) {
    for (const std::string& name : listings[i]) {
      shell::CopyFile(ctx.session(), fs, ic.shell,
                      shell::CopyRequest{name, source + subs[i], targets[i], "C"});
    }
  }
  tables::Inform(ctx, "Backup installed");
  return true;
}

}  // namespace qv::install
