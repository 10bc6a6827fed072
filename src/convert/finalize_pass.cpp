/*
 * Implements the wrappers and table helpers that the company pass's files share. Write and Step
 * hand their work to a tables routine that keeps retrying it through the run-time error dialog.
 * When the user gives up, the wrapper logs what was not done as a problem and returns false.
 * UseTable and CloseTable open and close tables through USIT. EachRecord walks a table and writes
 * each record through Write before it moves on.
 */
#include "convert/finalize_pass.h"

#include "tables/disk_step.h"
#include "tables/files.h"
#include "tables/table_writes.h"
#include "tables/usit.h"

namespace qv::convert {

bool CompanyPass::Write(rdd::WorkArea& area, std::string_view what,
                        const std::function<Status()>& write) {
  const std::string file = tables::TableFileName(ctx, area);
  // WriteOrReport is given the workspace area number, which is found from the area's alias.
  const int number = ctx.workspace().AreaOf(area.alias());
  if (tables::WriteOrReport(ctx, number, write)) return true;
  log.Problem(std::string(what) + " not done: " + file + " could not be written");
  return false;
}

bool CompanyPass::Step(std::string_view what, std::string_view file,
                       const std::function<Status()>& step) {
  if (tables::RunDiskStep(ctx, tables::DiskStep::kCreate, tables::ReportedName(ctx, file, ".dbf"),
                          step))
    return true;  // ".dbf" when file has none
  log.Problem(std::string(what) + " not done: " + std::string(file) + " could not be made");
  return false;
}

rdd::WorkArea* UseTable(CompanyPass& pass, const std::string& name, const std::string& place,
                        std::initializer_list<rt::Value> further) {
  if (tables::Usit(pass.ctx, name, rt::Value(place), further)) return pass.ctx.workspace().Area();
  pass.log.Problem(place + name + " could not be opened; its fixes are not done");
  return nullptr;
}

void CloseTable(tables::Context& ctx, const std::string& name) {
  const int area = ctx.workspace().AreaOf(name);
  // An alias that is not open has area 0. Nothing is then selected or closed.
  if (area == 0) return;
  (void)ctx.workspace().SelectArea(area);
  (void)tables::Usit(ctx, name, rt::Value(""), {rt::Value("U")});
}

int64_t EachRecord(CompanyPass& pass, rdd::WorkArea& area, const std::function<void()>& fn) {
  int64_t n = 0;
  // Each record fn changed is written before the move, so a failed write is
  // told at its record; given up, the walk stops there.
  Status moved = area.GoTop();
  while (moved.ok() && !area.Eof()) {
    fn();
    ++n;
    // If the user gives up on a write, the walk stops on that record. The count already includes
    // it: a record whose write was given up after four good ones returns 5.
    if (!pass.Write(area, "records written", [&] { return area.FlushRecord(); })) return n;
    moved = area.Skip(1);
  }
  // A failed GoTop or Skip ends the loop. If a Skip fails after record 5, the log says "read only
  // up to record 5".
  if (!moved.ok()) {
    pass.log.Problem(tables::TableFileName(pass.ctx, area) + " read only up to record " +
                     std::to_string(n) + ": " + moved.ToString());
  }
  return n;
}

bool LocateFirst(rdd::WorkArea& area, const std::function<bool()>& cond) {
  // An error from Locate counts as not found.
  return area.Locate(cond).ok() && area.Found();
}

}  // namespace qv::convert
