#include "print/structure_report.h"

#include <optional>

#include "platform/gui/types.h"
#include "platform/rdd/bulk.h"
#include "platform/runtime/number.h"
#include "platform/runtime/text.h"
#include "print/disk_step.h"
#include "tables/usit.h"
#include "tables/utilities.h"

namespace qv::print {

namespace {

constexpr int kStructureReport = 27;
constexpr double kLeftColumns = 15;
constexpr double kLastRow = 55;     // a field line below it goes onto a new page
constexpr double kContinueRow = 4;  // where a following page goes on
constexpr int kTableNameWidth = 8;  // FDFILE, FILENM

std::string TextVariable(tables::Context& ctx, std::string_view name) {
  const rt::Value* v = ctx.session().Find(name);
  return v != nullptr && v->IsString() ? v->str() : std::string();
}

std::string WorkstationNumber(tables::Context& ctx) {
  const rt::Value* v = ctx.session().Find("XXVTERMNO");
  return v != nullptr && v->IsString() ? v->str() : "1";
}

// A number as its digits, without blanks.
std::string Digits(double n) { return std::string(rt::AllTrim(rt::Str(n, 20, 0))); }

double NumberField(rdd::WorkArea& area, std::string_view field) {
  Result<rt::Value> v = area.Get(field);
  return v.ok() && v->IsNumber() ? v->num() : 0;
}

// Positions filedict on its first row whose trimmed FDFILE is where alias
// begins, else at its end (blank fields). Table names are compared in upper
// case: aliases always are, dictionary rows need not be.
void LocateTable(rdd::WorkArea& files, const std::string& alias) {
  const std::string upper_alias = rt::Upper(alias);
  for (Status s = files.GoTop(); s.ok() && !files.Eof(); s = files.Skip(1)) {
    const std::string name = rt::Upper(rt::RTrim(tables::FieldText(files, "FDFILE")));
    if (name.size() <= upper_alias.size() && upper_alias.compare(0, name.size(), name) == 0) {
      return;
    }
  }
}

// What the lines of one report are placed with.
class ReportPage {
 public:
  ReportPage(tables::Context& ctx, gui::PrintJob& job)
      : job_(job), grid_(job), font_(FontVariable(ctx, "OFONTC8")) {}

  void Say(double row, const std::string& text) {
    job_.Say(grid_.Row(row), grid_.Column(kLeftColumns), text, font_ ? &*font_ : nullptr);
  }

 private:
  static std::optional<gui::Font> FontVariable(tables::Context& ctx, std::string_view name) {
    const rt::Value* v = ctx.session().Find(name);
    const gui::Font* font = v != nullptr ? gui::FontOf(*v) : nullptr;
    return font != nullptr ? std::optional<gui::Font>(*font) : std::nullopt;
  }

  gui::PrintJob& job_;
  PageGrid grid_;
  std::optional<gui::Font> font_;
};

}  // namespace

bool SelReport(tables::Context& ctx, PrintJobs& jobs, const rt::Value& number) {
  rdd::Workspace& ws = ctx.workspace();
  const int caller = ws.current();
  const double report = number.IsNumber() ? number.num() : 0;
  ctx.gui().SetMessageBar(" Report " + (number.IsString() ? number.str() : Digits(report)));
  const rt::Value station(WorkstationNumber(ctx));
  if (tables::Usit(ctx, "prrep", station, {rt::Value("L")})) {
    rdd::WorkArea& reports = *ws.Area();
    std::string title;
    if (report >= 1 && reports.GoTo(static_cast<uint32_t>(report)).ok()) {
      title = std::string(rt::RTrim(tables::FieldText(reports, "DESC")));
    }
    PrintInit(ctx, jobs, title);
    tables::Usit(ctx, "prrep", station, {rt::Value("U")});
  }
  (void)ws.SelectArea(caller);  // fails only for a number out of range
  return false;
}

bool PrintStru(tables::Context& ctx, PrintJobs& jobs) {
  rdd::Workspace& ws = ctx.workspace();
  SelReport(ctx, jobs, rt::Value::Int(kStructureReport));
  const int described = ws.current();
  rdd::WorkArea* table = ws.Area();
  const std::string alias = ws.Alias();
  PrintInit(ctx, jobs, "Database Structure");
  gui::PrintJob& job = *CurrentJob(ctx);
  ReportPage page(ctx, job);
  job.PageBegin();

  const bool from_reindex = ws.AreaOf("FD_1") > 0;
  bool opened_files = false;
  std::string key_table;  // the upper-case, 8-character table name of the lookups
  if (from_reindex) {
    page.Say(1, "STRUCTURE for database " + std::string(rt::RTrim(TextVariable(ctx, "DOCFL"))) +
                    ":   " + TextVariable(ctx, "DESC"));
    key_table = rt::Upper(tables::FillIt(TextVariable(ctx, "FILENM"), kTableNameWidth));
  } else {
    opened_files = tables::Usit(ctx, "filedict");
    std::string description;
    if (opened_files) {
      rdd::WorkArea& files = *ws.Area();
      LocateTable(files, alias);
      description = tables::FieldText(files, "FDDESC");
      key_table = rt::Upper(tables::FillIt(tables::FieldText(files, "FDFILE"), kTableNameWidth));
    }
    page.Say(1, "STRUCTURE for database " + alias + "   " + description);
  }
  const bool opened_dict = tables::Usit(ctx, "datadict", rt::Value(""), {rt::Value("datadict")});
  const int dict_area = opened_dict ? ws.current() : 0;
  (void)ws.SelectArea(described);  // fails only for a number out of range

  Result<uint32_t> records = table != nullptr ? table->RecCount() : Result<uint32_t>(0u);
  page.Say(2, "Number of records " + rt::Str(records.ok() ? *records : 0, 6, 0));
  double row = 4;  // two blank rows

  const std::string station = WorkstationNumber(ctx);
  const std::string listing = "temp" + station;
  bool listed =
      table != nullptr && RunStep(ctx, "Create error", listing, ".dbf", [&]() -> Status {
        Result<std::string> path = ws.Resolve(listing);
        return path.ok() ? rdd::CopyStructureExtended(table->table(), *path) : path.status();
      });
  listed = listed && tables::Usit(ctx, "temp", rt::Value(station));
  double total = 0;
  if (listed) {
    rdd::WorkArea& fields = *ws.Area();
    rdd::WorkArea* dict = dict_area > 0 ? ws.Area(dict_area) : nullptr;
    for (Status s = fields.GoTop(); s.ok() && !fields.Eof(); s = fields.Skip(1)) {
      if (++row > kLastRow) {
        job.PageEnd();
        job.PageBegin();
        row = kContinueRow;
      }
      const std::string name = tables::FieldText(fields, "FIELD_NAME");
      std::string description;  // blank when the seek finds none (end of file)
      if (dict != nullptr && dict->Seek(rt::Value(key_table + name), false).ok()) {
        description = tables::FieldText(*dict, "FIELD_DESC");
      }
      const double width = NumberField(fields, "FIELD_LEN");
      total += width;
      page.Say(row, tables::FillIt(name, 10) + "   " + tables::FieldText(fields, "FIELD_TYPE") +
                        "  " + tables::FillIt(Digits(width), 3) + "  " +
                        Digits(NumberField(fields, "FIELD_DEC")) + "    " + description);
    }
    tables::Usit(ctx, "temp", rt::Value(station), {rt::Value("U")});
  }
  page.Say(row + 2, "** Total **    " + rt::Str(total, 10, 0));
  job.PageEnd();
  PrintStop(ctx, jobs);

  if (opened_dict) tables::Usit(ctx, "datadict", rt::Value(""), {rt::Value("U")});
  if (opened_files) tables::Usit(ctx, "filedict", rt::Value(""), {rt::Value("U")});
  (void)ws.SelectArea(described);  // fails only for a number out of range
  return true;
}

}  // namespace qv::print
