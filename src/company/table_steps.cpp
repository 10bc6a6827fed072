#include "company/table_steps.h"

#include "platform/rdd/bulk.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text.h"
#include "tables/files.h"

namespace qv::company {

std::string HostPath(tables::Context& ctx, std::string_view name, std::string_view ext) {
  Result<std::string> path = ctx.workspace().Resolve(name, ext);
  return path.ok() ? *path : std::string();
}

bool Retrying(tables::Context& ctx, std::string_view description, std::string_view file,
              const std::function<Status()>& op) {
  Status last = rt::RunWithRetry(ctx.session(), op, [&](const Status& s) {
    rt::ErrorInfo info;
    info.description = std::string(description);
    info.operation = std::string(file) + ": " + s.ToString();
    info.subsystem = "DBFCDX";
    info.os_code = s.IsNotFound() ? 2 : 0;
    return info;
  });
  return last.ok();
}

Status OpenInArea(tables::Context& ctx, int area, std::string_view table, std::string_view alias,
                  bool exclusive) {
  rdd::Workspace& ws = ctx.workspace();
  QV_RETURN_IF_ERROR(ws.SelectArea(area));
  rdd::UseArgs use;
  use.file = std::string(table);
  use.alias = std::string(alias);
  use.shared = !exclusive;
  return ws.Use(use);
}

namespace {

// The current area and the target's host path, or false when either is missing.
bool Target(tables::Context& ctx, std::string_view name, rdd::WorkArea** area, std::string* path) {
  *area = ctx.workspace().Area();
  *path = HostPath(ctx, name);
  return *area != nullptr && !path->empty();
}

}  // namespace

bool CopyStructureTo(tables::Context& ctx, std::string_view target) {
  rdd::WorkArea* area = nullptr;
  std::string path;
  if (!Target(ctx, target, &area, &path)) return false;
  return Retrying(ctx, "Create error", tables::ReportedName(ctx, target, ".dbf"),
                  [&] { return rdd::CopyStructure(area->table(), path, {}); });
}

bool CopyRecordsTo(tables::Context& ctx, std::string_view target) {
  rdd::WorkArea* area = nullptr;
  std::string path;
  if (!Target(ctx, target, &area, &path)) return false;
  return Retrying(ctx, "Create error", tables::ReportedName(ctx, target, ".dbf"),
                  [&] { return rdd::CopyTo(*area, path, {}); });
}

bool AppendRecordsFrom(tables::Context& ctx, std::string_view source) {
  rdd::WorkArea* area = nullptr;
  std::string path;
  if (!Target(ctx, source, &area, &path)) return false;
  return Retrying(ctx, "Open error", tables::ReportedName(ctx, source, ".dbf"),
                  [&] { return rdd::AppendFrom(*area, path, {}, ctx.workspace().settings()); });
}

bool FieldTrue(rdd::WorkArea& area, std::string_view field) {
  Result<rt::Value> v = area.Get(field);
  return v.ok() && v->IsLogical() && v->logical();
}

void PutField(rdd::WorkArea& area, std::string_view field, const rt::Value& value) {
  // On EOF nothing to change; the write that counts is the close, which reports.
  if (area.FieldPos(field) > 0) (void)area.Put(field, value);
}

void SkipWhile(rdd::WorkArea& area, const std::function<bool()>& same) {
  do {
    if (!area.Skip(1).ok()) return;
  } while (!area.Eof() && same());
}

}  // namespace qv::company
