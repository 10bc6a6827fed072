/*
 * Runs one disk step through the session's retry loop. Each failure becomes a run-time error whose
 * description and generic code follow from the step kind, with the file as the operation and
 * DBFCDX as the subsystem.
 */
#include "tables/disk_step.h"

#include <string>

#include "platform/runtime/error.h"

namespace qv::tables {

namespace {

struct StepKind {
  const char* description;
  int gen_code;  // the generic code of the failure kind; 0 where it has none
};

StepKind KindOf(DiskStep kind) {
  switch (kind) {
    case DiskStep::kOpen:
      return {"Open error", 21};
    case DiskStep::kCreate:
      return {"Create error", 20};
    case DiskStep::kCopy:
      return {"Copy error", 0};
    case DiskStep::kPack:
      return {"Pack error", 0};
    case DiskStep::kZap:
      return {"Zap error", 0};
  }
  // Reached only by a DiskStep value outside the five enumerators.
  return {"Error", 0};
}

rt::ErrorInfo DiskStepError(DiskStep kind, std::string_view file, const Status& failed) {
  const StepKind k = KindOf(kind);
  rt::ErrorInfo info;
  info.description = k.description;
  info.operation = std::string(file);
  info.subsystem = "DBFCDX";
  info.gen_code = k.gen_code;
  // Only a not-found status reports os code 2; any other failure reports os 0.
  info.os_code = failed.IsNotFound() ? 2 : 0;
  return info;
}

}  // namespace

bool RunDiskStep(Context& ctx, DiskStep kind, std::string_view file,
                 const std::function<Status()>& step) {
  return rt::RunWithRetry(ctx.session(), step,
                          [&](const Status& failed) { return DiskStepError(kind, file, failed); })
      .ok();
}

}  // namespace qv::tables
