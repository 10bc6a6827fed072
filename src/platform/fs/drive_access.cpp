/*
 * Checks where the program may write on the host: a drive's root, by a probe file that is created,
 * written and removed, and a per-user runtime folder.
 */
#include "platform/fs/drive_access.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/fs/detail/host_path.h"

namespace qv::fs {

bool CanWriteDrive(WinFs& fs, char letter) {
  const std::string root = fs.Root(letter);
  if (root.empty()) return false;
  // Hidden from listings; a probe left by a crash is simply written over.
  const std::string probe = detail::JoinHost(root, ".quorvanta-write-probe");
  Status written;
  {
    Result<std::unique_ptr<File>> file = fs.env().Open(probe, OpenMode::kCreate);
    if (!file.ok()) return false;
    written = (*file)->WriteAt(0, "probe");
  }
  // The block has already closed the probe by now, and a failed write still removes it.
  const Status removed = fs.env().Remove(probe);
  return written.ok() && removed.ok();
}

std::string RuntimeFolderFromProcess() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/quorvanta-setup";
  // For example, uid 1000 gives "/tmp/quorvanta-setup-1000".
  return "/tmp/quorvanta-setup-" + std::to_string(::getuid());
}

}  // namespace qv::fs
