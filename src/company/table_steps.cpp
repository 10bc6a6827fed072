/*
 * Wraps the engine's table operations for the company commands. A name is resolved to a host path
 * through the workspace, the current area supplies the source, and each copy or append runs as a
 * reported disk step whose success comes back as a bool. OpenInArea selects the area before
 * opening, so the opened table becomes the current one.
 */
#include "company/table_steps.h"

#include "platform/rdd/bulk.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text.h"
#include "tables/disk_step.h"
#include "tables/files.h"

namespace qv::company {

std::string HostPath(tables::Context& ctx, std::string_view name, std::string_view ext) {
  Result<std::string> path = ctx.workspace().Resolve(name, ext);
  // When the name cannot be resolved, the result is empty, and Target treats that as failure.
  return path.ok() ? *path : std::string();
}

Status OpenInArea(tables::Context& ctx, int area, std::string_view table, std::string_view alias,
                  bool exclusive) {
  rdd::Workspace& ws = ctx.workspace();
  // If the area cannot be selected, that status is returned and no open is attempted.
  QV_RETURN_IF_ERROR(ws.SelectArea(area));
  rdd::UseArgs use;
  use.file = std::string(table);
  use.alias = std::string(alias);
  // Shared is the inverse of exclusive, so true asks for sole use of the table.
  use.shared = !exclusive;
  return ws.Use(use);
}

namespace {

// The current area and the target's host path, or false when either is missing.
bool Target(tables::Context& ctx, std::string_view name, rdd::WorkArea** area, std::string* path) {
  *area = ctx.workspace().Area();
  *path = HostPath(ctx, name);
  // Both outputs are assigned even when this returns false.
  return *area != nullptr && !path->empty();
}

}  // namespace

bool CopyStructureTo(tables::Context& ctx, std::string_view target) {
  rdd::WorkArea* area = nullptr;
  std::string path;
  if (!Target(ctx, target, &area, &path)) return false;
  return tables::RunDiskStep(ctx, tables::DiskStep::kCreate,
                             tables::ReportedName(ctx, target, ".dbf"),
                             [&] { return rdd::CopyStructure(area->table(), path, {}); });
}

bool CopyRecordsTo(tables::Context& ctx, std::string_view target) {
  rdd::WorkArea* area = nullptr;
  std::string path;
  if (!Target(ctx, target, &area, &path)) return false;
  return tables::RunDiskStep(ctx, tables::DiskStep::kCreate,
                             tables::ReportedName(ctx, target, ".dbf"),
                             [&] { return rdd::CopyTo(*area, path, {}); });
}

bool AppendRecordsFrom(tables::Context& ctx, std::string_view source) {
  rdd::WorkArea* area = nullptr;
  std::string path;
  if (!Target(ctx, source, &area, &path)) return false;
  // Appending is reported as an open step, because it reads the source file; it also applies the
  // workspace settings.
  return tables::RunDiskStep(
      ctx, tables::DiskStep::kOpen, tables::ReportedName(ctx, source, ".dbf"),
      [&] { return rdd::AppendFrom(*area, path, {}, ctx.workspace().settings()); });
}

}  // namespace qv::company
