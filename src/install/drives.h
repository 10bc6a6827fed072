// DRIVES and its helpers: the drive list and the kind of each drive, asked
// of the two Windows kernel calls. On this port those calls are answered
// from the drive map: the roots of the mapped drives in letter order, and
// each drive's kind from the host's mount table for its folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "install/install_context.h"

namespace qv::install {

// The two kernel calls as the port answers them.
// Writes the roots ("C:\" NUL "D:\" NUL ... NUL) into buffer from its start,
// as many as fit in length characters with the final NUL; the rest of the
// buffer stays as it was. Returns the length all roots need, without the
// final NUL.
int64_t LogicalDriveStrings(fs::WinFs& fs, int64_t length, std::string& buffer);
// The kind code of the drive whose root is given (1 for a letter that is
// not mapped or whose folder has gone).
int64_t DriveTypeOf(fs::WinFs& fs, std::string_view root);

// ACPGETDRIVES and ACPGETDRVTYPE: load the kernel library, call, free it.
// When the library does not load, the alert "Error code: N loading
// kernel32.dll" and nullopt.
std::optional<int64_t> AcpGetDrives(InstallContext& ic, int64_t length, std::string& buffer);
std::optional<int64_t> AcpGetDrvType(InstallContext& ic, std::string_view root);

// GETLOCALDRIVES: the roots read from a 78-character buffer at its 20
// positions 1, 5, ... 77.
std::vector<std::string> GetLocalDrives(InstallContext& ic);
// GETDRIVETYPE: the type text of a drive root.
std::string GetDriveType(InstallContext& ic, std::string_view root);
// DRIVES: one information box per drive: root + " - " + type text.
void Drives(InstallContext& ic);
// CURRDRIVE: the current drive's letter.
std::string CurrDrive(fs::WinFs& fs);

}  // namespace qv::install
