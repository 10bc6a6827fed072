#include "print/structure_report.h"

#include "platform/gui/types.h"
#include "platform/rdd/bulk.h"
#include "platform/runtime/number.h"
#include "platform/runtime/text.h"
#include "shell/messages/session_values.h"
#include "tables/disk_step.h"
#include "tables/files.h"
#include "tables/session_state.h"
#include "tables/usit.h"
#include "tables/utilities.h"

namespace qv::print {

namespace {

constexpr int kStructureReport = 27;
constexpr double kLeftColumns = 15;
constexpr double kLastRow = 55;     // a field line below it goes onto a new page
constexpr double kContinueRow = 4;  // where a following page goes on
constexpr int kTableNameWidth = 8;  // FDFILE, FILENM

std::string WorkstationNumber(tables::Context& ctx) {
  rt::Session& session = ctx.session();
  return tables::HasTextVar(session, "XXVTERMNO") ? tables::TermNo(session) : "1";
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
      : job_(job), grid_(job), font_(shell::FontVar(ctx.session(), "OFONTC8")) {}

  void Say(double row, const std::string& text) {
    job_.Say(grid_.Row(row), grid_.Column(kLeftColumns), text, &font_);
  }

 private:
  gui::PrintJob& job_;
  PageGrid grid_;
  gui::Font font_;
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

namespace {

// What the heading found: the table's name as the dictionary lookups key it
// (upper case, 8 characters) and whether it opened filedict for that.
struct Heading {
  std::string key_table;
  bool opened_files = false;
};

// The report's first line: from the re-index's variables when the re-index
// calls (its work list is open as FD_1), else from the table's row of the
// file dictionary.
Heading SayHeading(tables::Context& ctx, ReportPage& page, const std::string& alias) {
  rdd::Workspace& ws = ctx.workspace();
  rt::Session& session = ctx.session();
  Heading heading;
  if (ws.AreaOf("FD_1") > 0) {
    page.Say(1, "STRUCTURE for database " +
                    std::string(rt::RTrim(tables::TextVar(session, "DOCFL"))) + ":   " +
                    tables::TextVar(session, "DESC"));
    heading.key_table =
        rt::Upper(tables::FillIt(tables::TextVar(session, "FILENM"), kTableNameWidth));
    return heading;
  }
  heading.opened_files = tables::Usit(ctx, "filedict");
  std::string description;
  if (heading.opened_files) {
    rdd::WorkArea& files = *ws.Area();
    LocateTable(files, alias);
    description = tables::FieldText(files, "FDDESC");
    heading.key_table =
        rt::Upper(tables::FillIt(tables::FieldText(files, "FDFILE"), kTableNameWidth));
  }
  page.Say(1, "STRUCTURE for database " + alias + "   " + description);
  return heading;
}

// One line per field of table, from row on (a new page past kLastRow), each
// with its description from the data dictionary open in dict_area (0: none);
// the fields are read from a structure-extended listing. Returns the sum of
// the field widths; row ends on the last line said.
double SayFields(tables::Context& ctx, gui::PrintJob& job, ReportPage& page, rdd::WorkArea& table,
                 const std::string& key_table, int dict_area, double& row) {
  rdd::Workspace& ws = ctx.workspace();
  const std::string station = WorkstationNumber(ctx);
  const std::string listing = "temp" + station;
  const bool listed = tables::RunDiskStep(
      ctx, tables::DiskStep::kCreate, tables::ReportedName(ctx, listing, ".dbf"), [&]() -> Status {
        Result<std::string> path = ws.Resolve(listing);
        return path.ok() ? rdd::CopyStructureExtended(table.table(), *path) : path.status();
      });
  if (!listed || !tables::Usit(ctx, "temp", rt::Value(station))) return 0;
  double total = 0;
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
  return total;
}

}  // namespace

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

  const Heading heading = SayHeading(ctx, page, alias);
  const bool opened_dict = tables::Usit(ctx, "datadict", rt::Value(""), {rt::Value("datadict")});
  const int dict_area = opened_dict ? ws.current() : 0;
  (void)ws.SelectArea(described);  // fails only for a number out of range

  Result<uint32_t> records = table != nullptr ? table->RecCount() : Result<uint32_t>(0u);
  page.Say(2, "Number of records " + rt::Str(records.ok() ? *records : 0, 6, 0));
  double row = 4;  // two blank rows
  const double total =
      table != nullptr ? SayFields(ctx, job, page, *table, heading.key_table, dict_area, row) : 0;
  page.Say(row + 2, "** Total **    " + rt::Str(total, 10, 0));
  job.PageEnd();
  PrintStop(ctx, jobs);

  if (opened_dict) tables::Usit(ctx, "datadict", rt::Value(""), {rt::Value("U")});
  if (heading.opened_files) tables::Usit(ctx, "filedict", rt::Value(""), {rt::Value("U")});
  (void)ws.SelectArea(described);  // fails only for a number out of range
  return true;
}

}  // namespace qv::print
