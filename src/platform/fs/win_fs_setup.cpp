// The path layer as a run of the program sets it up from its environment.
#include "platform/fs/win_fs_setup.h"

#include <memory>

namespace qv::fs {

Result<std::unique_ptr<WinFs>> WinFsFromProcess(Env& env) {
  return WinFsFromSettings(env, DriveSettingsFromProcess());
}

Result<std::unique_ptr<WinFs>> WinFsFromSettings(Env& env, const DriveSettings& settings) {
  QV_ASSIGN_OR_RETURN(DriveMap map, MakeDriveMap(settings));
  std::string windows_folder = WindowsFolderFromProcess();
  QV_RETURN_IF_ERROR(PrepareDriveC(env, map.roots.at('C'), windows_folder));
  return std::make_unique<WinFs>(env, std::move(map), std::move(windows_folder));
}

}  // namespace qv::fs
