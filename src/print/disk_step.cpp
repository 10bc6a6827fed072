/*
 * Runs a disk step under the session's retry loop and describes each failure as a DBFCDX run-time
 * error that names the file as the program names it. Returns true once the step succeeds.
 */
#include "print/disk_step.h"

#include "platform/runtime/error.h"
#include "tables/files.h"

namespace qv::print {

bool RunStep(tables::Context& ctx, std::string_view description, std::string_view file,
             std::string_view ext, const std::function<Status()>& step) {
  const Status s = rt::RunWithRetry(ctx.session(), step, [&](const Status& failed) {
    rt::ErrorInfo info;
    info.description = std::string(description);
    info.operation = tables::ReportedName(ctx, file, ext);
    info.subsystem = "DBFCDX";
    info.os_code = failed.IsNotFound() ? 2 : 0;  // the system's "file not found"
    return info;
  });
  return s.ok();
}

}  // namespace qv::print
