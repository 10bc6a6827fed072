#include "tables/usit.h"

#include "platform/rdd/orders.h"
#include "platform/runtime/procedures.h"
#include "platform/runtime/text.h"
#include "tables/disk_step.h"
#include "tables/files.h"
#include "tables/lock_report.h"
#include "tables/notices.h"
#include "tables/order_bags.h"
#include "tables/semaphores.h"
#include "tables/session_state.h"
#include "tables/table_writes.h"

namespace qv::tables {

namespace {

constexpr int kNotedLockFailures = 15;

void SetResource(Context& ctx, const UsitPlan& plan) {
  SessionVar(ctx.session(), "RESOURCE") = rt::Value(plan.ResourceName());
}

// Opens the table in the current area; false when its file does not exist.
// A sharing violation leaves the area empty without a report, and so does a
// missing file, which USIT then names as missing; any other failure goes to
// the run-time error dialog.
bool OpenTable(Context& ctx, const UsitPlan& plan) {
  rdd::UseArgs use;
  use.file = plan.File();
  use.alias = plan.name;
  use.shared = plan.flag != UsitFlag::kExclusive;
  bool missing = false;
  // Given up, the area stays empty, which USIT reports as its own failure.
  (void)RunDiskStep(ctx, DiskStep::kOpen, ReportedName(ctx, plan.File(), ".dbf"), [&] {
    Status s = ctx.workspace().Use(use);
    missing = s.IsNotFound();
    return s.IsLockBusy() || missing ? Status::OK() : s;
  });
  return !missing;
}

// A table whose file is not there: said as such, for it is no other
// workstation's doing (the lock report is for those).
void ReportMissing(Context& ctx, const UsitPlan& plan) {
  Inform(ctx, "File " + ReportedName(ctx, plan.File(), ".dbf") +
                  " not found...it is missing, not in use by another Work Station");
}

// The plan's bags, replacing the order list.
void AddBags(Context& ctx, const UsitPlan& plan) {
  rdd::WorkArea* area = ctx.workspace().Area();
  (void)rdd::OrderListClear(*area);
  for (const std::string& bag : plan.bags) AddOrderBag(ctx, *area, bag);
}

// What the file dictionary says the table is.
std::string DictionaryDescription(Context& ctx, const std::string& name) {
  rdd::Workspace& ws = ctx.workspace();
  rdd::UseArgs use;
  use.file = "filedict";
  std::string description;
  if (!ws.Use(use).ok()) return description;
  rdd::WorkArea* dict = ws.Area();
  (void)dict->Locate([&] {
    Result<rt::Value> file = dict->Get("FDFILE");
    return file.ok() && file->IsString() && rt::Upper(file->str()).find(name) != std::string::npos;
  });
  if (dict->Found()) {
    Result<rt::Value> desc = dict->Get("FDDESC");
    if (desc.ok() && desc->IsString()) description = std::string(rt::AllTrim(desc->str()));
  }
  (void)ws.CloseArea();
  return description;
}

std::string HeldExclusivelyText(const std::string& file, const std::string& description) {
  return " File:" + file + " is the " + description + " file. " +
         "\r\n And it is currently in use and in total control of another Work Station. " +
         "\r\n For you to successfully RETRY, that termninal must release the file. " +
         "\r\n Certain STARTUP procedures have a logical sequence which should be   " +
         "\r\n followed: For example: if you try to enter Inventory while the       " +
         "\r\n Chart of Accounts is being developed, you encounter this condition.  ";
}

// A table held exclusively by another workstation: told, then asked;
// true when the user wants the open tried again.
bool RetryHeldExclusively(Context& ctx, const UsitPlan& plan) {
  (void)ctx.workspace().CloseArea();
  Inform(ctx, HeldExclusivelyText(plan.File(), DictionaryDescription(ctx, plan.name)));
  return Ask(ctx, plan.File() + " In use TOTALLY EXCLUSIVELY...RETRY Y/N", true,
             plan.lock_scheme ? 198 : 199);
}

}  // namespace

bool FileLockWithRetry(Context& ctx) {
  rt::Session& session = ctx.session();
  int failures = 0;
  for (;;) {
    Result<bool> granted = ctx.workspace().Area()->FLock();
    if (granted.ok() && *granted) return true;
    ++failures;
    if (GiveUpAtOnce(session)) return false;
    if (failures <= kNotedLockFailures) {
      WaitStep step(ctx);
      TimedNote(ctx, " Attempting lock on " + Resource(session) + "...", 1);
      step.Finish();
      continue;
    }
    if (Ask(ctx, "Lock on " + Resource(session) + " FAILED...Retry Y/N", true, 195)) {
      Inform(ctx, "If stuck, 'Try CLEAR LOCKS (at menu:F A A C)' from another Work Station");
      failures = 0;
      continue;
    }
    UnlockIt(ctx);
    Inform(ctx, "Leaving ZENTHOR...", 196);
    rt::Call(session, "NORMAL_DOWN", {});
    throw rt::QuitRequest{session.settings().exit_code};
  }
}

bool Usit(Context& ctx, std::string_view name, const rt::Value& place,
          std::span<const rt::Value> further) {
  rdd::Workspace& ws = ctx.workspace();
  const UsitPlan plan = PlanUsit(name, place, further);
  // A blank name is empty to xBase: there is no table to open.
  if (rt::AllTrim(plan.name).empty()) {
    (void)CloseAreaReporting(ctx);
    return true;
  }
  if (int area = ws.AreaOf(plan.name); area > 0) {
    (void)ws.SelectArea(area);
    (void)CommitAllReporting(ctx);
    (void)UnlockReporting(ctx);
    (void)CloseAreaReporting(ctx);
    if (plan.lock_scheme) {
      SetResource(ctx, plan);
      UnlockIt(ctx);
    }
  }
  if (plan.flag == UsitFlag::kClose) return true;
  const bool semaphore = plan.flag != UsitFlag::kNone && plan.lock_scheme;
  if (semaphore) {
    SetResource(ctx, plan);
    if (!LockIt(ctx)) return false;
  }
  // A table that did not open must not keep others waiting on its semaphore.
  const auto give_up = [&] {
    if (semaphore) {
      SetResource(ctx, plan);
      UnlockIt(ctx);
    }
    return false;
  };
  (void)ws.SelectArea(0);
  for (;;) {
    if (!OpenTable(ctx, plan)) {
      ReportMissing(ctx, plan);
      return give_up();
    }
    if (!rt::XbaseEquals(ws.Alias(), plan.name, false) || ws.Alias().empty()) {
      UsitErr(ctx, plan.name);
      return give_up();
    }
    AddBags(ctx, plan);
    if (plan.flag == UsitFlag::kFileLock && !FileLockWithRetry(ctx)) return false;
    if (!ws.Area()->FieldName(1).empty()) break;
    if (!RetryHeldExclusively(ctx, plan)) {
      // Giving up here must not look like success: the caller would work
      // on whatever area happens to be selected.
      Inform(ctx, "You will now restart ZENTHOR...", 200);
      return give_up();
    }
  }
  (void)ws.Area()->GoTop();
  return true;
}

}  // namespace qv::tables
