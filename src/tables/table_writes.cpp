/*
 * Routes table writes so that a failure reaches the run-time error dialog as a write error naming
 * the table. WriteOrReport is the hub. It names the table through TableFileName, then hands the
 * write to rt::RunWithRetry along with a builder that turns any failed Status into WriteError's
 * description. The close, close-all, commit-all and unlock routines each pass their own write
 * through it, and InArea selects the caller's area again after a close.
 */
#include "tables/table_writes.h"

namespace qv::tables {

constexpr int kWriteErrorCode = 24;  // the generic code of a failed write

rt::ErrorInfo WriteError(const std::string& file) {
  rt::ErrorInfo info;
  info.description = "Write error";
  info.operation = file;
  info.subsystem = "DBFCDX";
  info.gen_code = kWriteErrorCode;
  return info;
}

namespace {

// Runs op with area selected, then selects the area that was current.
Status InArea(rdd::Workspace& ws, int area, const std::function<Status()>& op) {
  // This is saved before selecting. When area cannot be selected, the macro returns that error and
  // op never runs.
  const int current = ws.current();
  QV_RETURN_IF_ERROR(ws.SelectArea(area));
  Status s = op();
  (void)ws.SelectArea(current);
  return s;
}

}  // namespace

std::string TableFileName(Context& ctx, rdd::WorkArea& area) {
  Result<std::string> windows = ctx.fs().WindowsPath(area.table().path());
  return windows.ok() ? *windows : area.alias();
}

bool WriteOrReport(Context& ctx, int area, const std::function<Status()>& write) {
  rdd::WorkArea* open = ctx.workspace().Area(area);
  // No table open in area means nothing to write, which counts as success.
  if (open == nullptr) return true;
  const std::string file = TableFileName(ctx, *open);
  return rt::RunWithRetry(ctx.session(), write, [&](const Status&) { return WriteError(file); })
      .ok();
}

bool CloseAreaReporting(Context& ctx, int area) {
  rdd::Workspace& ws = ctx.workspace();
  // Resolved before the write, so every retry and the final close act on the same area number.
  if (area == 0) area = ws.current();
  const bool written = WriteOrReport(ctx, area, [&] {
    rdd::WorkArea* open = ws.Area(area);
    if (open == nullptr) return Status::OK();  // closed by an earlier try
    QV_RETURN_IF_ERROR(open->Flush());
    // The flush comes before the close, so a failing flush is reported and retried while the table
    // is still open.
    return InArea(ws, area, [&] { return ws.CloseArea(); });
  });
  // After Default: closed without what could not be written.
  if (ws.Area(area) != nullptr) (void)InArea(ws, area, [&] { return ws.CloseArea(); });
  return written;
}

bool CloseAllReporting(Context& ctx) {
  rdd::Workspace& ws = ctx.workspace();
  bool written = true;
  for (int n = 1; n <= rdd::Workspace::kMaxAreas; ++n) {
    // Every open area is tried even after one fails, so one refused write does not leave the other
    // tables open.
    if (ws.Area(n) != nullptr && !CloseAreaReporting(ctx, n)) written = false;
  }
  (void)ws.CloseAll();  // relations and the selection as a close of all leaves them
  return written;
}

bool CommitAllReporting(Context& ctx) {
  rdd::Workspace& ws = ctx.workspace();
  bool written = true;
  for (int n = 1; n <= rdd::Workspace::kMaxAreas; ++n) {
    rdd::WorkArea* area = ws.Area(n);
    // The lambda captures the work area pointer, so each retry commits that same area.
    if (area != nullptr && !WriteOrReport(ctx, n, [area] { return area->Commit(); })) {
      written = false;
    }
  }
  return written;
}

bool UnlockReporting(Context& ctx) {
  rdd::Workspace& ws = ctx.workspace();
  rdd::WorkArea* area = ws.Area();
  if (area == nullptr) return true;
  return WriteOrReport(ctx, ws.current(), [area] { return area->Unlock(); });
}

}  // namespace qv::tables
