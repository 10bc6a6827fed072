#include "install/install_command.h"

#include "install/desktop_entry.h"
#include "install/destination.h"
#include "install/file_sets.h"
#include "install/folders.h"
#include "install/install_modes.h"
#include "install/messages.h"
#include "platform/fs/drive_access.h"
#include "platform/runtime/number.h"
#include "platform/runtime/text.h"
#include "shell/startup/copy_file.h"

namespace qv::install {

namespace {

constexpr const char* kNtPrograms = "c:\\docume~1\\alluse~1\\startm~1\\programs";
constexpr const char* kNtGroup = "\\docume~1\\alluse~1\\startm~1\\programs\\QUORVA~1";
constexpr const char* kNtDesktop = "\\docume~1\\alluse~1\\desktop";
constexpr const char* k9xGroup = "\\windows\\startm~1\\programs\\QUORVA~1";
constexpr const char* k9xDesktop = "\\windows\\desktop";
constexpr const char* kShortcut = "Quorvanta Scheduler.lnk";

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

// The program group in the Start Menu (the port runs as NT-family Windows).
void MakeProgramGroup(tables::Context& ctx) {
  fs::WinFs& fs = ctx.fs();
  if (fs.IsNt()) {
    // The folders below are named in full; this only sets the current one.
    (void)fs.ChangeDir(kNtPrograms);
    // An existing folder is fine; a missing one fails the copies into it, which report.
    (void)MakeFolder(fs, std::string(kNtPrograms) + "\\Quorvanta");
    return;
  }
  for (const char* folder : {"c:\\windows\\startm~1", "c:\\windows\\startm~1\\programs",
                             "c:\\windows\\startm~1\\programs\\Quorvanta"}) {
    // An existing folder is fine; a missing one fails the copies into it, which report.
    (void)MakeFolder(fs, folder);
  }
}

// The preset folder, blank-padded: its length is the folder field's.
std::string PresetFolder() {
  std::string folder = "Quorvanta_Scheduler";
  folder.resize(80, ' ');
  return folder;
}

}  // namespace

rt::Value InstallS(InstallContext& ic) {
  tables::Context& ctx = ic.ctx;
  rt::Session& session = ctx.session();
  fs::WinFs& fs = ctx.fs();
  const std::string key = TextOf(session, "XXVKEY");
  const InstallMode* mode = FindInstallMode(key.empty() ? ' ' : key.front());
  if (mode == nullptr) return rt::Value();

  // 1. What the mode says first.
  session.DeclarePrivate("HEADING", mode->heading);
  if (mode->opening == Opening::kInformation) Inform(ctx, mode->said_first);
  if (mode->opening == Opening::kQuestion) {
    if (!AskNoByDefault(ctx, mode->said_first)) return false;
  }

  // 2. The destination's preset; "C" keeps values a caller left, if any.
  Destination destination;
  const rt::Value* kept_drive = session.Find("DEST_DRIVE");
  const rt::Value* kept_folder = session.Find("DEST_DIR");
  if (!mode->preset && kept_drive != nullptr && kept_drive->IsString() && kept_folder != nullptr &&
      kept_folder->IsString()) {
    destination.drive = kept_drive->str();
    destination.folder = kept_folder->str();
  } else {
    destination.folder = PresetFolder();
  }
  session.DeclarePrivate("DEST_DRIVE", destination.drive);
  session.DeclarePrivate("DEST_DIR", destination.folder);
  session.DeclarePrivate("DEST_DIRR", "");

  // 3. The dialog.
  session.DeclarePrivate("SHORTCUT", true);
  session.Assign("LCANCEL", true);
  destination.shortcut_box = mode->shortcut_box;
  if (AskDestination(ctx.gui(), destination)) session.Assign("LCANCEL", false);
  const rt::Value* lcancel = session.Find("LCANCEL");
  if (lcancel == nullptr || !lcancel->IsLogical() || lcancel->logical()) return false;
  session.Assign("DEST_DRIVE", destination.drive);
  session.Assign("DEST_DIR", destination.folder);
  session.Assign("SHORTCUT", destination.shortcut);
  const std::string drive = destination.drive;

  // 4. The drive must exist and take files; what its root holds does not
  // matter (a drive C holding only an older generation's data is fine).
  if (drive.empty() || !fs::CanWriteDrive(fs, drive.front())) {
    ctx.gui().ShowMessage(gui::MessageKind::kInformation, "Drive " + drive + " not available.");
    return true;
  }

  // 5. Long and short forms of the folder.
  const std::string folder = LongFolder(destination.folder);
  const std::string short_folder = ShortFolder(folder);
  session.Assign("DEST_DIRR", folder);
  session.Assign("DEST_DIR", short_folder);
  const std::string place = drive + ":" + folder;
  if (FolderFault(folder).has_value()) {
    Inform(ctx, "Folder " + place + " can NOT be a folder on a Windows drive...try another folder");
    return true;
  }
  if (IsDriveRoot(folder)) {
    Inform(ctx, "Quorvanta can NOT be installed in the root of drive " + drive +
                    ":...type a folder, e.g. \\Quorvanta_Scheduler");
    return true;
  }

  // 6. An update needs an installation.
  if (mode->check == Check::kInstalled && !fs.Exists(place + "\\company.dbf")) {
    Inform(ctx, "Quorvanta not loaded in " + place + "..can NOT update");
    return true;
  }

  // 7.
  session.Assign("SAVE_DIR", short_folder);
  session.Assign("SAVE_DRIVE", drive);

  // 8. Checks, then the destination becomes the place files are looked for.
  const Result<uint64_t> free = fs.FreeSpace(drive.front());
  const uint64_t free_bytes = free.ok() ? *free : 0;
  if (mode->check == Check::kNotInstalled && fs.Exists(place + "\\exe\\a.exe")) {
    Inform(ctx,
           "Quorvanta already loaded in this folder...try another folder or delete folder and try "
           "again");
    return true;
  }
  if (free_bytes < mode->bytes_needed) {
    Inform(ctx, SpaceMessage(mode->bytes_needed, free_bytes));
    ctx.gui().CloseMainWindow();
    return true;
  }
  if (mode->check == Check::kNotInstalled) {
    ctx.workspace().SetDefaultPath(drive + ":");
    // An existing folder is fine; a missing one fails the copies into it, which report.
    (void)MakeFolder(fs, place);
    (void)fs.ChangeDir(folder);  // no drive: the current drive's folder
  }

  // 9, 10. The product's folders.
  for (const char* sub : {"\\EXE", "\\FW", "\\1.co", "\\1.co\\payroll", "\\1.co\\prmfoto"}) {
    // An existing folder is fine; a missing one fails the copies into it, which report.
    (void)MakeFolder(fs, place + sub);
  }
  // The folder was made just above; the copies name their targets in full.
  (void)fs.ChangeDir(folder);

  // 11. The file set under the meter; its Cancel does not stop the copy.
  const std::string source = TextOf(session, "SOURCE_DRV");
  ctx.gui().RunMeter(mode->heading, "", [&](gui::Meter& meter) {
    MoveFiles(ic, FileSetRequest{source, folder, drive, mode->key, &meter});
  });

  // 12. The program group.
  MakeProgramGroup(ctx);

  // 13. Shortcuts and hints of a new install; an update's end.
  if (mode->new_install) {
    const bool nt = fs.IsNt();
    for (const char* file : {kShortcut, "d.exe"}) {
      shell::CopyFile(session, fs, ic.shell,
                      shell::CopyRequest{file, source + "exe\\", nt ? kNtGroup : k9xGroup, "C"});
    }
    const bool shortcut = destination.shortcut;
    if (shortcut) {
      shell::CopyFile(
          session, fs, ic.shell,
          shell::CopyRequest{kShortcut, source + "exe\\", nt ? kNtDesktop : k9xDesktop, "C"});
    }
    const Result<std::string> host = fs.Resolve(place);
    if (host.ok()) {
      WriteLauncherOrTell(ic, LauncherFor(ic, drive.front(), folder, *host, "Quorvanta Scheduler"),
                          shortcut);
    }
    Inform(ctx, "Done...Program Group Quorvanta Created.");
    if (shortcut) Inform(ctx, "Done...Shortcut placed on Desktop.");
    if (rt::Upper(short_folder).find("QUORV") == std::string::npos || drive != "C") {
      Inform(ctx, RelocationHint(rt::Upper(drive + ":" + short_folder)));
    }
    if (mode->key == 'D') {
      Inform(ctx,
             "In the event you wish to uninstall Quorvanta, delete the \r\nthe folder where "
             "Quorvanta is installed and any shortcut \r\nor Start Menu path to Quorvanta");
    }
  } else {
    Inform(ctx, std::string(mode->heading) + "...Done");
  }

  // 14, 15.
  if (mode->returns_to_menu) {
    Inform(ctx, "Returning to Conversion");
    return true;
  }
  ctx.gui().CloseMainWindow();
  return true;
}

}  // namespace qv::install
