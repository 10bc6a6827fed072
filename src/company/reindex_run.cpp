// Steps 5 and 6 of the re-index: the walk over the marked tables of the
// work list. The table being processed is open exclusively in area 6 as
// pack_6, so no other workstation reads it half packed or half indexed.
#include <optional>

#include "company/bag_build.h"
#include "company/reindex.h"
#include "company/table_steps.h"
#include "platform/rdd/pack.h"
#include "platform/runtime/procedures.h"
#include "platform/runtime/text.h"
#include "shell/messages/command_end.h"
#include "tables/disk_step.h"
#include "tables/notices.h"
#include "tables/semaphores.h"
#include "tables/session_state.h"
#include "tables/table_writes.h"
#include "tables/utilities.h"

namespace qv::company {

using tables::FieldText;
using tables::FieldTrue;
using tables::SkipWhile;

namespace {

using rt::Value;
using tables::SessionVar;
using tables::TextVar;

constexpr char kPackAlias[] = "pack_6";

// What the run did, for the line the message bar shows at its end.
struct Tally {
  int tables = 0;   // tables whose bags were rebuilt
  int bags = 0;     // bag files rebuilt (numbered variants each count)
  int skipped = 0;  // tables or variants warned about as not re-indexed
};

// One dictionary row of the work list, as the walk reads it.
struct Row {
  std::string file;  // FDFILE, trimmed
  bool company = false;
  bool loop = false;
  std::string bag;        // FDINDEX, trimmed
  std::string key;        // FDFIELD, trimmed
  std::string condition;  // FDFOR, trimmed ("" when the dictionary has none)
  std::string table;      // as the program names it: folder + file
  std::string desc;

  std::string Folder(tables::Context& ctx) const {
    return company ? TextVar(ctx.session(), "XXCO") : std::string();
  }
};

Row ReadRow(tables::Context& ctx, rdd::WorkArea& list) {
  Row row;
  row.file = std::string(rt::AllTrim(FieldText(list, "FDFILE")));
  row.company = FieldText(list, "FDCODEP") == "Y";
  row.loop = FieldText(list, "FDLOOP") == "Y";
  row.bag = std::string(rt::AllTrim(FieldText(list, "FDINDEX")));
  row.key = std::string(rt::AllTrim(FieldText(list, "FDFIELD")));
  row.condition = std::string(rt::AllTrim(FieldText(list, "FDFOR")));
  row.table = row.Folder(ctx) + row.file;
  row.desc = FieldText(list, "FDDESC");
  return row;
}

bool SameTable(rdd::WorkArea& list, const std::string& file) {
  return rt::AllTrim(FieldText(list, "FDFILE")) == file;
}

void ClosePackArea(tables::Context& ctx) {
  rdd::Workspace& ws = ctx.workspace();
  if (ws.SelectArea(kPackArea).ok()) tables::CloseAreaReporting(ctx);
}

// Opens table exclusively in area 6; the area, or nullptr when another
// opener keeps it out or it cannot be read.
rdd::WorkArea* OpenForMaintenance(tables::Context& ctx, const std::string& table,
                                  std::string_view alias) {
  if (!OpenInArea(ctx, kPackArea, table, alias, true).ok()) return nullptr;
  return ctx.workspace().Area();
}

void Warn(tables::Context& ctx, const std::string& name, Tally& tally) {
  ++tally.skipped;
  tables::Inform(ctx, "Warning..." + name + " not reindexed.", 475);
}

void PackOpen(tables::Context& ctx, rdd::WorkArea& area, const std::string& table) {
  tables::RunDiskStep(ctx, tables::DiskStep::kPack, table + ".dbf",
                      [&] { return rdd::Pack(area.table()); });
}

// Packs every numbered variant of the row's table that exists; one held
// elsewhere is skipped with the warning.
void PackVariants(tables::Context& ctx, const Row& row, Tally& tally) {
  for (int digit = 0; digit <= 9; ++digit) {
    const std::string variant = VariantName(row.table, row.company, digit);
    if (!ctx.fs().Exists(variant + ".dbf")) continue;
    rdd::WorkArea* area = OpenForMaintenance(ctx, variant, "");
    if (area == nullptr) {
      Warn(ctx, VariantName(row.file, row.company, digit), tally);
      continue;
    }
    PackOpen(ctx, *area, variant);
    ClosePackArea(ctx);
  }
}

// One table file's bag rebuilt with the row's key.
void IndexOne(tables::Context& ctx, const std::string& table, std::string_view alias,
              std::string_view shown, const std::string& bag, const Row& row, Tally& tally) {
  rdd::WorkArea* area = OpenForMaintenance(ctx, table, alias);
  if (area == nullptr) {
    Warn(ctx, std::string(shown), tally);
    return;
  }
  const std::string key = CompleteFieldKey(row.key, area->FieldName(2));
  if (IndexInMeter(ctx, *area, shown, key, bag, row.condition).ok()) {
    tables::WriteOrReport(ctx, kPackArea, [area] { return area->Commit(); });
    ++tally.bags;
  }
  ClosePackArea(ctx);
}

// Steps 5.2-5.4 for the table of the current (marked) row. Leaves the work
// list at the row after the table's last bag row handled.
void ProcessTable(tables::Context& ctx, rdd::WorkArea& list, Tally& tally) {
  rt::Session& session = ctx.session();
  rdd::Workspace& ws = ctx.workspace();
  const int list_area = ws.current();
  const Row first = ReadRow(ctx, list);
  SessionVar(session, "FILENM") = Value(first.file);
  if (ctx.fs().Exists(first.table + ".dbf")) {
    (void)ws.SelectArea(kPackArea);  // fails only for a number out of range
    SessionVar(session, "RESOURCE") = Value(first.file);
    tables::LockIt(ctx);
    rdd::WorkArea* area = OpenForMaintenance(ctx, first.table, kPackAlias);
    if (area == nullptr) {
      tables::UnlockIt(ctx);
      ClosePackArea(ctx);
      Warn(ctx, first.file, tally);
      (void)ws.SelectArea(list_area);  // fails only for a number out of range
      (void)list.Skip(1);  // when the list cannot be read, the caller sees it stay and stops
      return;
    }
    PackOpen(ctx, *area, first.table);
    ClosePackArea(ctx);
  }
  if (first.loop) PackVariants(ctx, first, tally);
  (void)ws.SelectArea(list_area);  // fails only for a number out of range
  const int bags_before = tally.bags;
  bool first_row = true;
  while (!list.Eof()) {
    const Row row = ReadRow(ctx, list);
    if (!first_row) {
      const std::string cls = FieldText(list, "FDBACKUP");
      if ((cls != "I" && cls != "H") || !SameTable(list, first.file)) break;
    }
    const std::string bag = row.Folder(ctx) + row.bag;
    if (ctx.fs().Exists(row.table + ".dbf"))
      IndexOne(ctx, row.table, kPackAlias, row.file, bag, row, tally);
    if (row.loop) {
      for (int digit = 0; digit <= 9; ++digit) {
        const std::string variant = VariantName(row.table, row.company, digit);
        if (!ctx.fs().Exists(variant + ".dbf")) continue;
        IndexOne(ctx, variant, "", VariantName(row.file, row.company, digit),
                 VariantName(bag, row.company, digit), row, tally);
      }
    }
    if (first_row) tables::UnlockIt(ctx);
    first_row = false;
    (void)ws.SelectArea(list_area);  // fails only for a number out of range
    if (!list.Skip(1).ok()) break;   // the list cannot be read: the caller stops
  }
  if (tally.bags > bags_before) ++tally.tables;
}

std::string Plural(int n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

void ReindexMarkedTables(tables::Context& ctx) {
  rdd::Workspace& ws = ctx.workspace();
  const int list_area = ws.current();
  rdd::WorkArea* list = ws.Area();
  if (list == nullptr) return;
  Tally tally;
  // A work list that cannot be read (a failing disk) does not move: stop
  // there rather than handle its row again and again.
  for (uint32_t at = 0; !list->Eof() && list->RecNo() != at;) {
    at = list->RecNo();
    if (!FieldTrue(*list, "FDZAP")) {
      const std::string file = std::string(rt::AllTrim(FieldText(*list, "FDFILE")));
      SkipWhile(*list, [&] { return SameTable(*list, file); });
      continue;
    }
    ProcessTable(ctx, *list, tally);
    (void)ws.SelectArea(list_area);  // fails only for a number out of range
  }
  std::string done = "Re-indexed: " + Plural(tally.tables, "table", "tables") + ", " +
                     Plural(tally.bags, "index bag", "index bags") + " rebuilt";
  if (tally.skipped > 0) done += ", " + std::to_string(tally.skipped) + " not re-indexed";
  shell::SayDone(ctx, done);
}

void PrintMarkedStructures(tables::Context& ctx) {
  rt::Session& session = ctx.session();
  rdd::Workspace& ws = ctx.workspace();
  const int list_area = ws.current();
  rdd::WorkArea* list = ws.Area();
  if (list == nullptr) return;
  int printed = 0;
  for (uint32_t at = 0; !list->Eof() && list->RecNo() != at;) {  // as above
    at = list->RecNo();
    const Row row = ReadRow(ctx, *list);
    if (FieldTrue(*list, "FDZAP")) {
      tables::ProgressNote(ctx, tables::FillIt("Printing Structure for " + row.desc, 50), 480);
      if (ctx.fs().Exists(row.table + ".dbf") &&
          OpenInArea(ctx, kPackArea, row.table, kPackAlias, false).ok()) {
        session.DeclarePrivate("DOCFL", Value(row.table));
        session.DeclarePrivate("DESC", Value(row.desc));
        SessionVar(session, "FILENM") = Value(row.file);
        rt::Call(session, "PRINTSTRU", {});
        ClosePackArea(ctx);
        ++printed;
      }
      (void)ws.SelectArea(list_area);  // fails only for a number out of range
    }
    SkipWhile(*list, [&] { return SameTable(*list, row.file); });
  }
  shell::SayDone(ctx, "Structures printed: " + Plural(printed, "table", "tables"));
}

}  // namespace qv::company
