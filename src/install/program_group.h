// Where the install puts the program group and the desktop shortcut on drive
// C, as the copies name them (short names), for NT-family Windows and for
// Windows 9x, which the workstation install always writes.
#pragma once

#include "platform/fs/win_fs.h"

namespace qv::install {

inline constexpr const char* kNtGroup = "\\docume~1\\alluse~1\\startm~1\\programs\\QUORVA~1";
inline constexpr const char* kNtDesktop = "\\docume~1\\alluse~1\\desktop";
inline constexpr const char* k9xGroup = "\\windows\\startm~1\\programs\\QUORVA~1";
inline constexpr const char* k9xDesktop = "\\windows\\desktop";
inline constexpr const char* kShortcut = "Quorvanta Scheduler.lnk";

// Creates the Start Menu's program group of the running Windows family (an
// NT family leaves the programs folder current). A folder that exists is
// fine; one that cannot be made fails the copies into it, which report.
void MakeProgramGroup(fs::WinFs& fs);
// The same for Windows 9x, whichever family runs.
void Make9xProgramGroup(fs::WinFs& fs);

}  // namespace qv::install
