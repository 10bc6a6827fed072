// What the program asks of the host about where it may write: whether a
// drive takes files, and the user's own folder for a run's log files when
// the current folder must not be written (the installation media).
#pragma once

#include <string>

#include "platform/fs/win_fs.h"

namespace qv::fs {

// Whether the drive is mapped, its folder exists and a file can be written
// in it: a hidden probe file is created in its root and removed again.
// What the root holds does not matter.
bool CanWriteDrive(WinFs& fs, char letter);

// The user's runtime folder for this program (host path, not created):
// "quorvanta-setup" in $XDG_RUNTIME_DIR when that is an absolute path, else
// "/tmp/quorvanta-setup-" + the user id.
std::string RuntimeFolderFromProcess();

}  // namespace qv::fs
