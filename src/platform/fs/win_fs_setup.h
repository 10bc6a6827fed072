// The path layer from settings a caller has adjusted: the drive map made
// from them, drive C prepared, the Windows folder from QUORVANTA_WINDIR.
// WinFsFromProcess (win_fs.h) is this with the process's own settings.
#pragma once

#include <memory>

#include "platform/fs/drive_map.h"
#include "platform/fs/win_fs.h"

namespace qv::fs {

// InvalidArgument for a bad drive map (the message names the fault).
Result<std::unique_ptr<WinFs>> WinFsFromSettings(Env& env, const DriveSettings& settings);

}  // namespace qv::fs
