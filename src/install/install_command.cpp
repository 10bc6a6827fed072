#include "install/install_command.h"

#include <optional>
#include <string>

#include "install/desktop_entry.h"
#include "install/destination.h"
#include "install/file_sets.h"
#include "install/folders.h"
#include "install/install_modes.h"
#include "install/program_group.h"
#include "platform/fs/drive_access.h"
#include "platform/runtime/number.h"
#include "platform/runtime/text.h"
#include "shell/startup/copy_file.h"
#include "tables/notices.h"
#include "tables/session_state.h"

namespace qv::install {

namespace {

// "13 MegaBytes Required...Remaining Hard Diskspace is 2.500 MegaBytes"
std::string SpaceMessage(uint64_t needed, uint64_t free) {
  const std::string megabytes =
      std::string(rt::AllTrim(rt::Str(static_cast<double>(free) / 1000000.0, 20, 3)));
  return std::to_string(needed / 1000000) + " MegaBytes Required...Remaining Hard Diskspace is " +
         megabytes + " MegaBytes";
}

std::string RelocationHint(const std::string& place) {
  return "Before launching Quorvanta  for the first time:\r\n"
         "Right Click on \"Quorvanta\".\r\n"
         "Choose \"Properties\".\r\n"
         "Choose \"Program\" tab.\r\n"
         "Change \"Cmd Line:  C:\\Quorvanta\\exe\\a.exe\" to \"Cmd Line:  " +
         place + "\\exe\\a.exe\"\r\n" +
         "Change \"Working:  C:\\Quorvanta\" to \"Working:  " + place + "\"";
}

// The preset folder, blank-padded: its length is the folder field's.
std::string PresetFolder() {
  std::string folder = "Quorvanta_Scheduler";
  folder.resize(80, ' ');
  return folder;
}

// Where the install goes, once the user has chosen and every check passed.
struct Target {
  std::string drive;         // "C"
  std::string folder;        // long form: \Quorvanta_Scheduler
  std::string short_folder;  // short form: \Quorva~1
  std::string place;         // drive:folder
  bool shortcut = false;     // the desktop shortcut was chosen
};

// SETUP1, preset as the mode says, its answer left in DEST_DRIVE, DEST_DIR
// and SHORTCUT; nullopt when the user cancelled.
std::optional<Destination> ChooseDestination(tables::Context& ctx, const InstallMode& mode) {
  rt::Session& session = ctx.session();
  // "C" keeps the values a caller left, if any.
  Destination destination;
  const rt::Value* kept_drive = session.Find("DEST_DRIVE");
  const rt::Value* kept_folder = session.Find("DEST_DIR");
  if (!mode.preset && kept_drive != nullptr && kept_drive->IsString() && kept_folder != nullptr &&
      kept_folder->IsString()) {
    destination.drive = kept_drive->str();
    destination.folder = kept_folder->str();
  } else {
    destination.folder = PresetFolder();
  }
  session.DeclarePrivate("DEST_DRIVE", destination.drive);
  session.DeclarePrivate("DEST_DIR", destination.folder);
  session.DeclarePrivate("DEST_DIRR", "");

  session.DeclarePrivate("SHORTCUT", true);
  session.Assign("LCANCEL", true);
  destination.shortcut_box = mode.shortcut_box;
  if (AskDestination(ctx.gui(), destination)) session.Assign("LCANCEL", false);
  const rt::Value* lcancel = session.Find("LCANCEL");
  if (lcancel == nullptr || !lcancel->IsLogical() || lcancel->logical()) return std::nullopt;
  session.Assign("DEST_DRIVE", destination.drive);
  session.Assign("DEST_DIR", destination.folder);
  session.Assign("SHORTCUT", destination.shortcut);
  return destination;
}

// Every refusal, each told in one message, before any folder is created or
// file copied; nullopt when one refused. Sets DEST_DIRR, DEST_DIR (short
// form), SAVE_DIR and SAVE_DRIVE on the way, as the checks reach them.
std::optional<Target> CheckTarget(tables::Context& ctx, const InstallMode& mode,
                                  const Destination& destination) {
  rt::Session& session = ctx.session();
  fs::WinFs& fs = ctx.fs();
  Target target;
  target.drive = destination.drive;
  target.shortcut = destination.shortcut;
  const std::string& drive = target.drive;
  // The drive must exist and take files; what its root holds does not
  // matter (a drive C holding only an older generation's data is fine).
  if (drive.empty() || !fs::CanWriteDrive(fs, drive.front())) {
    ctx.gui().ShowMessage(gui::MessageKind::kInformation, "Drive " + drive + " not available.");
    return std::nullopt;
  }

  target.folder = LongFolder(destination.folder);
  target.short_folder = ShortFolder(target.folder);
  session.Assign("DEST_DIRR", target.folder);
  session.Assign("DEST_DIR", target.short_folder);
  target.place = drive + ":" + target.folder;
  if (FolderFault(target.folder).has_value()) {
    tables::Inform(ctx, "Folder " + target.place +
                            " can NOT be a folder on a Windows drive...try another folder");
    return std::nullopt;
  }
  if (IsDriveRoot(target.folder)) {
    tables::Inform(ctx, "Quorvanta can NOT be installed in the root of drive " + drive +
                            ":...type a folder, e.g. \\Quorvanta_Scheduler");
    return std::nullopt;
  }
  if (mode.check == Check::kInstalled && !fs.Exists(target.place + "\\company.dbf")) {
    tables::Inform(ctx, "Quorvanta not loaded in " + target.place + "..can NOT update");
    return std::nullopt;
  }

  session.Assign("SAVE_DIR", target.short_folder);
  session.Assign("SAVE_DRIVE", drive);
  if (mode.check == Check::kNotInstalled && fs.Exists(target.place + "\\exe\\a.exe")) {
    tables::Inform(
        ctx,
        "Quorvanta already loaded in this folder...try another folder or delete folder and try "
        "again");
    return std::nullopt;
  }
  const Result<uint64_t> free = fs.FreeSpace(drive.front());
  const uint64_t free_bytes = free.ok() ? *free : 0;
  if (free_bytes < mode.bytes_needed) {
    tables::Inform(ctx, SpaceMessage(mode.bytes_needed, free_bytes));
    ctx.gui().CloseMainWindow();
    return std::nullopt;
  }
  return target;
}

// The installation's folder (a new install's becomes the place files are
// looked for) and the product's folders in it. An existing folder is fine;
// one that cannot be made fails the copies into it, which report.
void MakeInstallFolders(tables::Context& ctx, const InstallMode& mode, const Target& target) {
  fs::WinFs& fs = ctx.fs();
  if (mode.check == Check::kNotInstalled) {
    ctx.workspace().SetDefaultPath(target.drive + ":");
    (void)MakeFolder(fs, target.place);
    (void)fs.ChangeDir(target.folder);  // no drive: the current drive's folder
  }
  for (const char* sub : {"\\EXE", "\\FW", "\\1.co", "\\1.co\\payroll", "\\1.co\\prmfoto"}) {
    (void)MakeFolder(fs, target.place + sub);
  }
  // The folder was made just above; the copies name their targets in full.
  (void)fs.ChangeDir(target.folder);
}

// A new install's shortcuts (program group, desktop when chosen, the Linux
// launcher) and what it tells the user at its end.
void PlaceShortcuts(InstallContext& ic, const InstallMode& mode, const Target& target,
                    const std::string& source) {
  tables::Context& ctx = ic.ctx;
  rt::Session& session = ctx.session();
  fs::WinFs& fs = ctx.fs();
  const bool nt = fs.IsNt();
  for (const char* file : {kShortcut, "d.exe"}) {
    shell::CopyFile(session, fs, ic.shell,
                    shell::CopyRequest{file, source + "exe\\", nt ? kNtGroup : k9xGroup, "C"});
  }
  if (target.shortcut) {
    shell::CopyFile(
        session, fs, ic.shell,
        shell::CopyRequest{kShortcut, source + "exe\\", nt ? kNtDesktop : k9xDesktop, "C"});
  }
  const Result<std::string> host = fs.Resolve(target.place);
  if (host.ok()) {
    WriteLauncherOrTell(
        ic, LauncherFor(ic, target.drive.front(), target.folder, *host, "Quorvanta Scheduler"),
        target.shortcut);
  }
  tables::Inform(ctx, "Done...Program Group Quorvanta Created.");
  if (target.shortcut) tables::Inform(ctx, "Done...Shortcut placed on Desktop.");
  if (rt::Upper(target.short_folder).find("QUORV") == std::string::npos || target.drive != "C") {
    tables::Inform(ctx, RelocationHint(rt::Upper(target.drive + ":" + target.short_folder)));
  }
  if (mode.key == 'D') {
    tables::Inform(ctx,
                   "In the event you wish to uninstall Quorvanta, delete the \r\nthe folder where "
                   "Quorvanta is installed and any shortcut \r\nor Start Menu path to Quorvanta");
  }
}

}  // namespace

rt::Value InstallS(InstallContext& ic) {
  tables::Context& ctx = ic.ctx;
  rt::Session& session = ctx.session();
  const std::string key = tables::TextVar(session, "XXVKEY");
  const InstallMode* mode = FindInstallMode(key.empty() ? ' ' : key.front());
  if (mode == nullptr) return rt::Value();

  session.DeclarePrivate("HEADING", mode->heading);
  if (mode->opening == Opening::kInformation) tables::Inform(ctx, mode->said_first);
  if (mode->opening == Opening::kQuestion && !tables::Ask(ctx, mode->said_first, false))
    return false;

  const std::optional<Destination> destination = ChooseDestination(ctx, *mode);
  if (!destination) return false;
  const std::optional<Target> target = CheckTarget(ctx, *mode, *destination);
  if (!target) return true;  // refused, and told why
  MakeInstallFolders(ctx, *mode, *target);

  // The file set under the meter; its Cancel does not stop the copy.
  const std::string source = tables::TextVar(session, "SOURCE_DRV");
  ctx.gui().RunMeter(mode->heading, "", [&](gui::Meter& meter) {
    MoveFiles(ic, FileSetRequest{source, target->folder, target->drive, mode->key, &meter});
  });
  MakeProgramGroup(ctx.fs());
  if (mode->new_install) {
    PlaceShortcuts(ic, *mode, *target, source);
  } else {
    tables::Inform(ctx, std::string(mode->heading) + "...Done");
  }

  if (mode->returns_to_menu) {
    tables::Inform(ctx, "Returning to Conversion");
    return true;
  }
  ctx.gui().CloseMainWindow();
  return true;
}

}  // namespace qv::install
