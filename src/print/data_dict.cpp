#include "print/data_dict.h"

#include <set>

#include "platform/rdd/bulk.h"
#include "platform/rdd/orders.h"
#include "platform/runtime/text.h"
#include "shell/messages/command_end.h"
#include "tables/disk_step.h"
#include "tables/files.h"
#include "tables/seek.h"
#include "tables/table_writes.h"
#include "tables/usit.h"
#include "tables/utilities.h"

namespace qv::print {

namespace {

constexpr char kListing[] = "sttmp1";
constexpr char kPreviousBag[] = "temp";

bool Described(tables::Context& ctx, const std::string& table) {
  if (table.starts_with("FILEDICT") || table.starts_with("DATADICT")) return false;
  return ctx.fs().Exists(table + ".dbf");
}

// Appends the fields of table (from the data folder) to the dictionary open
// in dict_area, each with FILENM set to table.
bool AppendFields(tables::Context& ctx, int dict_area, const std::string& table) {
  rdd::Workspace& ws = ctx.workspace();
  rdd::WorkArea& dict = *ws.Area(dict_area);
  // A table open under its own name (the dictionary itself, held
  // exclusively) is listed from its area; any other is read without a work
  // area, so that the tables open now stay as they are.
  if (!tables::RunDiskStep(
          ctx, tables::DiskStep::kOpen, tables::ReportedName(ctx, table, ".dbf"), [&]() -> Status {
            Result<std::string> source = ws.Resolve(table);
            if (!source.ok()) return source.status();
            Result<std::string> listing = ws.Resolve(kListing);
            if (!listing.ok()) return listing.status();
            const int area = ws.AreaOf(rt::Upper(table));
            if (area > 0 && ws.Area(area)->table().path() == *source) {
              return rdd::CopyStructureExtended(ws.Area(area)->table(), *listing);
            }
            auto opened = rdd::Table::Open(ws.env(), *source, ws.OpenOptions(false, true));
            if (!opened.ok()) return opened.status();
            return rdd::CopyStructureExtended(**opened, *listing);
          })) {
    return true;  // given up: the rebuild goes on without this table
  }
  Result<uint32_t> counted = dict.RecCount();
  const uint32_t before = counted.ok() ? *counted : 0;
  return tables::WriteOrReport(ctx, dict_area, [&]() -> Status {
    // A failed attempt may have appended part of the listing: drop it.
    Result<uint32_t> now = dict.RecCount();
    if (!now.ok()) return now.status();
    for (uint32_t r = before + 1; r <= *now; ++r) {
      if (Status s = dict.GoTo(r); !s.ok()) return s;
      if (Status s = dict.Delete(); !s.ok()) return s;
    }
    Result<std::string> listing = ws.Resolve(kListing);
    if (!listing.ok()) return listing.status();
    const uint32_t first = *now + 1;
    if (Status s = rdd::AppendFrom(dict, *listing, {}, ws.settings()); !s.ok()) return s;
    Result<uint32_t> after = dict.RecCount();
    if (!after.ok()) return after.status();
    for (uint32_t r = first; r <= *after; ++r) {
      if (Status s = dict.GoTo(r); !s.ok()) return s;
      if (!rt::AllTrim(tables::FieldText(dict, "FILENM")).empty()) continue;
      if (Status s = dict.Put("FILENM", rt::Value(table)); !s.ok()) return s;
    }
    return dict.Flush();
  });
}

// Headings and descriptions from DATAPREV (selected) for every record of the
// dictionary open in dict_area.
bool CarryOver(tables::Context& ctx, int dict_area) {
  rdd::Workspace& ws = ctx.workspace();
  const int prev_area = ws.current();
  rdd::WorkArea& prev = *ws.Area();
  rdd::WorkArea& dict = *ws.Area(dict_area);
  if (!tables::RunDiskStep(ctx, tables::DiskStep::kCreate,
                           tables::ReportedName(ctx, kPreviousBag, rdd::kOrderBagExt),
                           [&]() -> Status {
                             // Absent is fine; one left in use fails the create below, which
                             // reports.
                             (void)ctx.fs().Erase(std::string(kPreviousBag) + rdd::kOrderBagExt);
                             Result<std::string> bag = ws.Resolve(kPreviousBag, rdd::kOrderBagExt);
                             if (!bag.ok()) return bag.status();
                             rdd::OrderSpec spec;
                             spec.name = "TEMP";
                             spec.key_text = "filenm+field_name";
                             return rdd::OrderCreate(prev, *bag, spec, {});
                           })) {
    return false;
  }
  Result<uint32_t> count = dict.RecCount();
  if (!count.ok()) return false;
  return tables::WriteOrReport(ctx, dict_area, [&]() -> Status {
    for (uint32_t r = 1; r <= *count; ++r) {
      if (Status s = dict.GoTo(r); !s.ok()) return s;
      const std::string key =
          tables::FieldText(dict, "FILENM") + tables::FieldText(dict, "FIELD_NAME");
      (void)ws.SelectArea(prev_area);  // fails only for a number out of range
      if (!tables::SeekIt(ctx, rt::Value(key))) continue;
      for (const char* field : {"FIELD_HEAD", "FIELD_DESC"}) {
        if (Status s = dict.Put(field, rt::Value(tables::FieldText(prev, field))); !s.ok())
          return s;
      }
    }
    return dict.Flush();
  });
}

}  // namespace

bool BuildDataDict(tables::Context& ctx) {
  rdd::Workspace& ws = ctx.workspace();
  if (!tables::Usit(ctx, "datadict", rt::Value(""), {rt::Value("E")})) return false;
  const int dict_area = ws.current();
  tables::DbZap(ctx);
  if (!tables::Usit(ctx, "filedict")) return false;
  rdd::WorkArea& files = *ws.Area();
  bool completed = true;
  std::set<std::string> described;
  for (Status s = files.GoTop(); s.ok() && !files.Eof(); s = files.Skip(1)) {
    if (tables::FieldText(files, "FDBACKUP") == "I") continue;
    const std::string table(rt::RTrim(tables::FieldText(files, "FDFILE")));
    if (!Described(ctx, table)) continue;
    if (!AppendFields(ctx, dict_area, table)) {
      completed = false;
      break;
    }
    described.insert(table);
  }
  if (completed && tables::Usit(ctx, "DATAPREV")) {
    completed = CarryOver(ctx, dict_area);
  }
  (void)ws.SelectArea(dict_area);  // fails only for a number out of range
  Result<uint32_t> fields = ws.Area(dict_area)->RecCount();
  shell::SayDone(ctx, std::string(completed ? "Data dictionary rebuilt: "
                                            : "Data dictionary rebuild stopped: ") +
                          std::to_string(fields.ok() ? *fields : 0) + " fields of " +
                          std::to_string(described.size()) + " tables");
  return completed;
}

}  // namespace qv::print
