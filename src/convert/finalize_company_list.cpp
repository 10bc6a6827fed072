// The company list of the new data root (ms) after the run: every converted
// company by code and name, so "Choose the company" offers each of them.
// Name, city and state come from the older generation's company list where
// it lists the company, else from the company's own converted record.
#include <map>

#include "convert/finalize.h"
#include "convert/finalize_pass.h"
#include "platform/runtime/text.h"
#include "tables/table_writes.h"

namespace qv::convert {

namespace {

constexpr const char* kCarried[] = {"MSNAME", "MSCITY", "MSSTATE"};

using Entry = std::map<std::string, rt::Value>;  // field -> value

std::string Code(const std::string& folder) { return folder.substr(0, folder.rfind('.')); }

// The fields of kCarried (and MSADDED) of the record where MSCO is code (or
// of the first record, for a company's own record), in the table at path;
// empty when the table or the record is not there.
Entry Read(tables::Context& ctx, const std::string& path, const std::string& code,
           bool first_record) {
  Entry entry;
  rdd::Workspace& ws = ctx.workspace();
  if (!ctx.fs().Exists(path + ".dbf")) return entry;
  rdd::UseArgs use;
  use.file = path;
  use.alias = "MS_READ";
  use.new_area = true;
  use.read_only = true;
  if (!ws.Use(use).ok()) return entry;
  rdd::WorkArea& area = *ws.Area();
  if (area.Locate(
              [&] { return first_record || rt::AllTrim(tables::FieldText(area, "MSCO")) == code; })
          .ok() &&
      area.Found()) {
    for (const char* field : kCarried) {
      Result<rt::Value> v = area.Get(field);
      if (v.ok()) entry[field] = *v;
    }
    Result<rt::Value> added = area.Get("MSADDED");
    if (added.ok()) entry["MSADDED"] = *added;
  }
  (void)tables::CloseAreaReporting(ctx);  // read only: nothing to write
  return entry;
}

}  // namespace

void ListCompanies(tables::Context& ctx, ConversionLog& log, const std::string& drive,
                   const std::string& root, const std::vector<std::string>& companies) {
  if (companies.empty()) return;
  rdd::Workspace& ws = ctx.workspace();
  rdd::UseArgs use;
  use.file = root + "\\ms";
  use.alias = "MS_LIST";
  use.new_area = true;
  use.shared = false;
  if (!ctx.fs().Exists(use.file + ".dbf") || !ws.Use(use).ok()) {
    log.Problem(root + "\\ms.dbf could not be opened: the company list is not updated");
    return;
  }
  rdd::WorkArea& ms = *ws.Area();
  const int ms_area = ws.current();
  int listed = 0;
  for (const std::string& folder : companies) {
    const std::string code = Code(folder);
    Entry entry = Read(ctx, drive + ":\\ZENTHOR\\ms", code, false);
    if (entry.empty()) entry = Read(ctx, root + "\\" + folder + "\\company", code, true);
    if (entry.empty()) {
      log.Problem("company " + folder + " has no company record: it is not listed");
      continue;
    }
    (void)ws.SelectArea(ms_area);
    const bool written = tables::WriteOrReport(ctx, ms_area, [&]() -> Status {
      ms.ClearFilter();
      QV_RETURN_IF_ERROR(
          ms.Locate([&] { return rt::AllTrim(tables::FieldText(ms, "MSCO")) == code; }));
      const bool fresh = !ms.Found();
      if (fresh) {
        QV_ASSIGN_OR_RETURN(bool appended, ms.Append());
        if (!appended) return Status::LockBusy("ms.dbf: no record could be added");
        QV_RETURN_IF_ERROR(ms.Put("MSCO", rt::Value(code)));
        auto added = entry.find("MSADDED");
        if (added == entry.end() || !added->second.IsDate() || added->second.date().empty()) {
          entry["MSADDED"] = rt::Value(ctx.session().clock().Today());
        }
      }
      // A listed company keeps the date it was added.
      for (const auto& [field, value] : entry) {
        if (ms.FieldPos(field) > 0 && (fresh || field != "MSADDED")) {
          QV_RETURN_IF_ERROR(ms.Put(field, value));
        }
      }
      return ms.FlushRecord();
    });
    if (!written) {
      log.Problem("company " + folder + " could not be listed in ms.dbf");
      continue;
    }
    ++listed;
  }
  if (!tables::CloseAreaReporting(ctx, ms_area)) log.Problem("ms.dbf not closed cleanly");
  log.Rule("companies listed in the company list", listed);
}

}  // namespace qv::convert
