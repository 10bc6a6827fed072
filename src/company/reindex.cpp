#include "company/reindex.h"

#include <optional>

#include "company/file_select.h"
#include "company/table_steps.h"
#include "platform/runtime/text.h"
#include "tables/disk_step.h"
#include "tables/filters.h"
#include "tables/notices.h"
#include "tables/session_state.h"
#include "tables/standard_tables.h"
#include "tables/table_writes.h"
#include "tables/usit.h"
#include "tables/utilities.h"
#include "tables/work_area_state.h"

namespace qv::company {

using tables::FieldText;
using tables::PutField;

namespace {

using rt::Value;
using tables::SessionVar;
using tables::TextVar;

constexpr char kMainAndExtra[] = "fdbackup$'MIYH'.and..not.empty(fdindex)";
constexpr char kFirstRows[] = "fdbackup$'MY'.and..not.empty(fdindex)";
constexpr char kWithBag[] = ".not.empty(fdindex)";

// What the file selection leaves for the run: the processing filter and
// the choice.
struct Plan {
  std::string filter;
  std::string choice = " ";
};

std::string WorkListFile(tables::Context& ctx) { return "tftemm" + tables::TermNo(ctx.session()); }

rdd::WorkArea* WorkList(tables::Context& ctx) {
  rdd::Workspace& ws = ctx.workspace();
  const int n = ws.AreaOf(kWorkListAlias);
  return n > 0 ? ws.Area(n) : nullptr;
}

// Closes the work list and removes its files: a scratch table is not left
// in the data folder.
void CloseWorkList(tables::Context& ctx) {
  rdd::Workspace& ws = ctx.workspace();
  const int before = ws.current();
  if (const int n = ws.AreaOf(kWorkListAlias); n > 0 && ws.SelectArea(n).ok()) {
    (void)tables::CloseAreaReporting(ctx);  // its failure went to the error dialog already
  }
  (void)ws.SelectArea(before);                             // fails only for a number out of range
  (void)ctx.fs().EraseMatching(WorkListFile(ctx) + ".*");  // a leftover scratch file harms nothing
}

// The visible rows of fd_1 under filter become the work list, opened with
// flag ("L" or "E"); false when it could not be made or opened.
rdd::WorkArea* MakeWorkList(tables::Context& ctx, const char* filter, const char* flag) {
  rdd::Workspace& ws = ctx.workspace();
  (void)ws.SelectArea(ws.AreaOf("FD_1"));  // fails only for a number out of range
  tables::CmFilter(ctx, filter);
  if (!CopyRecordsTo(ctx, WorkListFile(ctx))) return nullptr;
  if (!tables::Usit(ctx, "tftemm", Value(tables::TermNo(ctx.session())), {Value(flag)})) {
    return nullptr;
  }
  return ws.Area();
}

void MarkVisible(tables::Context& ctx, rdd::WorkArea& list, const char* filter) {
  tables::CmFilter(ctx, filter);
  for (Status s = list.GoTop(); s.ok() && !list.Eof(); s = list.Skip(1)) {
    PutField(list, "FDZAP", Value(true));
  }
}

std::string Item(rdd::WorkArea& list) {
  return FieldText(list, "FDFILE") + " " + FieldText(list, "FDDESC");
}

// Mode "A": the tables of the caller's lock files, their semaphores erased.
std::optional<Plan> LockFileMode(tables::Context& ctx) {
  rt::Session& session = ctx.session();
  CloseWorkList(ctx);
  rdd::WorkArea* list = MakeWorkList(ctx, kMainAndExtra, "E");
  if (list == nullptr) return std::nullopt;
  const Value* files = session.Find("LOCKFLS");
  const Value* count = session.Find("NUMLFLS");
  const size_t wanted = count != nullptr && count->IsNumber() && count->num() > 0
                            ? static_cast<size_t>(count->num())
                            : 0;
  const std::string co = TextVar(session, "XXCO");
  for (size_t i = 0;
       files != nullptr && files->IsArray() && i < wanted && i < files->array()->items.size();
       ++i) {
    const Value& entry = files->array()->items[i];
    const Value* name = &entry;
    if (entry.IsArray() && !entry.array()->items.empty()) name = &entry.array()->items[0];
    if (!name->IsString()) continue;
    const std::string base = rt::Upper(name->str().substr(0, name->str().find('.')));
    if (base.empty()) continue;
    // The work list is a local scratch table: a read fault shows as EOF.
    for (Status s = list->GoTop(); s.ok() && !list->Eof(); s = list->Skip(1)) {
      if (rt::XbaseEquals(rt::Upper(rt::RTrim(FieldText(*list, "FDFILE"))), base, false)) {
        PutField(*list, "FDZAP", Value(true));
      }
    }
    const std::string place = ctx.fs().Exists(co + base + ".dbf") ? co : std::string();
    tables::EraseFl(ctx, place + base + ".??");
  }
  return Plan{kMainAndExtra};
}

// Mode "N": the first rows the user picks in the selection dialog.
std::optional<Plan> PickedMode(tables::Context& ctx) {
  rdd::WorkArea* list = MakeWorkList(ctx, kWithBag, "L");
  if (list == nullptr) return std::nullopt;
  tables::CmFilter(ctx, kFirstRows);
  std::vector<std::string> items;
  // The work list is a local scratch table: a read fault shows as EOF.
  for (Status s = list->GoTop(); s.ok() && !list->Eof(); s = list->Skip(1)) {
    items.push_back(Item(*list));
  }
  std::vector<std::string> picked;
  std::optional<std::string> choice = MsbSelect(ctx, items, &picked);
  if (!choice) return std::nullopt;
  for (const std::string& item : picked) {
    // A read fault leaves Found() false, as not found does.
    (void)list->Locate([&] { return Item(*list) == item; });
    if (list->Found()) PutField(*list, "FDZAP", Value(true));
  }
  return Plan{kWithBag, *choice};
}

std::optional<Plan> PrepareWorkList(tables::Context& ctx, const std::string& mode) {
  if (mode == "A") return LockFileMode(ctx);
  if (mode == "N") return PickedMode(ctx);
  if (mode == "H") {
    SessionVar(ctx.session(), "ALLFLAG") = Value("Y");
    rdd::WorkArea* list = MakeWorkList(ctx, "fdbackup$'YH'.and..not.empty(fdindex)", "L");
    if (list == nullptr) return std::nullopt;
    MarkVisible(ctx, *list, "fdbackup='Y'.and..not.empty(fdindex)");
    return Plan{"fdbackup$'YH'.and..not.empty(fdindex)"};
  }
  if (mode == "Y") {
    rdd::WorkArea* list = MakeWorkList(ctx, kMainAndExtra, "L");
    if (list == nullptr) return std::nullopt;
    MarkVisible(ctx, *list, kFirstRows);
    return Plan{kMainAndExtra};
  }
  return std::nullopt;
}

// Choices "C" and "A": no source company is chosen, so nothing is copied.
// The other companies are listed in ms, which stays open.
void EndWithoutSource(tables::Context& ctx) {
  rt::Session& session = ctx.session();
  tables::Usit(ctx, "company", Value(TextVar(session, "XXVCO")));
  if (tables::Usit(ctx, "ms")) {
    const std::string id = TextVar(session, "XXVCOID");
    if (rdd::WorkArea* ms = ctx.workspace().Area()) {
      ms->SetFilter(".not.alltrim(msco)==XXVCOID",
                    [ms, id] { return std::string(rt::AllTrim(FieldText(*ms, "MSCO"))) != id; });
    }
  }
  tables::Always(ctx);
  CloseWorkList(ctx);
}

}  // namespace

bool MsbF(tables::Context& ctx) {
  rt::Session& session = ctx.session();
  rdd::Workspace& ws = ctx.workspace();
  std::string mode = TextVar(session, "ALLFLAG");
  if (mode == "X") {
    mode = tables::Ask(ctx, "Re-Index All Data Files", false) ? "Y" : "N";
    SessionVar(session, "ALLFLAG") = Value(mode);
  }
  tables::ScrSave(ctx);
  tables::CloseExcept(ctx, "ALL");
  std::optional<Plan> plan;
  if (tables::RunDiskStep(ctx, tables::DiskStep::kOpen, "filedict.dbf",
                          [&] { return OpenInArea(ctx, 0, "filedict", "fd_1", false); })) {
    tables::Mg(ctx, Value(ws.Alias()));
    if (mode == "I") {
      tables::Inform(ctx, "Allflag=I Should not be used anywhere");
    } else {
      plan = PrepareWorkList(ctx, mode);
    }
  }
  if (plan) {
    rdd::WorkArea* list = WorkList(ctx);
    if (list != nullptr) {
      (void)ws.SelectArea(ws.AreaOf(kWorkListAlias));  // fails only for a number out of range
      tables::CmFilter(ctx, plan->filter);
      (void)list->GoTop();  // our own fresh scratch copy: its reads fail only with the disk
      if (plan->choice == " ") ReindexMarkedTables(ctx);
      if (plan->choice == "P") PrintMarkedStructures(ctx);
      if (plan->choice == "C" || plan->choice == "A") {
        EndWithoutSource(ctx);
        return true;
      }
    }
  }
  CloseWorkList(ctx);
  tables::CloseExcept(ctx, "ALL");
  if (mode == "I") {
    tables::ScrRestore(ctx);
  } else {
    tables::Always(ctx);
  }
  return true;
}

}  // namespace qv::company
