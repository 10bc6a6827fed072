/*
 * Chooses where a log file is written: the current folder when it holds the company table, else
 * the runtime folder derived from the process.
 */
#include "tables/data_folder.h"

#include "platform/fs/drive_access.h"

namespace qv::tables {

bool HoldsInstallation(Context& ctx) { return ctx.fs().Exists(kCompanyTableFile); }

std::string LogFileHost(Context& ctx, std::string_view name) {
  if (HoldsInstallation(ctx)) {
    Result<std::string> host = ctx.fs().Resolve(name);
    return host.ok() ? *host : std::string();
  }
  const std::string runtime = fs::RuntimeFolderFromProcess();
  const Status made = ctx.env().MakeDir(runtime);
  // A runtime folder that already exists counts as made; any other failure gives "".
  if (!made.ok() && !made.IsExists()) return std::string();
  return runtime + "/" + std::string(name);
}

}  // namespace qv::tables
