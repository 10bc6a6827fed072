#include "company/company_setup.h"

#include "company/company_defaults.h"
#include "company/table_steps.h"
#include "platform/rdd/orders.h"
#include "platform/runtime/mem_file.h"
#include "platform/runtime/number.h"
#include "platform/runtime/procedures.h"
#include "platform/runtime/text.h"
#include "tables/disk_step.h"
#include "tables/filters.h"
#include "tables/session_state.h"
#include "tables/settings.h"
#include "tables/standard_tables.h"
#include "tables/table_writes.h"
#include "tables/usit.h"
#include "tables/utilities.h"

namespace qv::company {

using tables::FieldText;
using tables::PutField;

namespace {

using rt::Value;
using tables::SessionVar;
using tables::TextVar;

rt::Date WorkingDate(rt::Session& session) {
  const Value* v = session.Find("XXVDATE");
  return v != nullptr && v->IsDate() ? v->date() : rt::Date();
}

// The code the menu action left in ID, trimmed.
std::string CompanyCode(rt::Session& session) {
  return std::string(rt::AllTrim(tables::NumberOrTextVar(session, "ID")));
}

void CloseNamed(tables::Context& ctx, std::string_view name, std::string_view place) {
  tables::Usit(ctx, name, Value(place), {Value("U")});
}

// The company folder and its subfolders. FT_MKDIR belongs to the
// installer and leaves an existing folder.
void MakeCompanyFolders(tables::Context& ctx, const std::string& folder) {
  rt::Session& session = ctx.session();
  rt::Call(session, "FT_MKDIR", {Value(folder)});
  for (const char* sub : kCompanySubfolders) {
    rt::Call(session, "FT_MKDIR", {Value(folder + "\\" + sub)});
  }
}

// Steps 3-7: the company record; its MSNAME, "" when the list has no entry.
// False when the company table could not be made or its record not written.
bool MakeCompanyRecord(tables::Context& ctx, const std::string& code, rt::Date working_date) {
  rt::Session& session = ctx.session();
  rdd::Workspace& ws = ctx.workspace();
  const std::string co = TextVar(session, "XXCO");
  if (tables::Usit(ctx, "company")) {
    CopyStructureTo(ctx, co + "company");
    (void)tables::CloseAreaReporting(ctx);  // its failure went to the error dialog already
  }
  if (!tables::Usit(ctx, "company", Value(co), {Value("L")})) return false;
  rdd::WorkArea* company = ws.Area();
  const int company_area = ws.current();
  if (!company->Append().value_or(false)) return false;
  std::string name;
  if (tables::Usit(ctx, "ms", Value(""), {Value("L")})) {
    rdd::WorkArea* ms = ws.Area();
    // The whole code: "1" must not find the entry of company "10".
    // A read fault leaves Found() false, as not found does.
    (void)ms->Locate([&] { return rt::AllTrim(FieldText(*ms, "MSCO")) == code; });
    if (ms->Found()) name = FieldText(*ms, "MSNAME");
    CloseNamed(ctx, "ms", "");
  }
  (void)ws.SelectArea(ws.AreaOf("COMPANY"));  // fails only for a number out of range
  PutField(*company, "MSCO", Value(code));
  PutField(*company, "MSNAME", Value(name));
  name = FieldText(*company, "MSNAME");
  if (ctx.gui().MainWindowOpen()) {
    std::string title = " Quorvanta" + std::string(40, ' ') + name + std::string(10, ' ');
    if (tables::MultiUser(session)) title += "Work Station " + tables::TermNo(session);
    ctx.gui().SetWindowTitle(title);
  }
  PutDefaults(*company, CompanyRecordDefaults());
  const FirstPeriod first = FirstPeriodOf(working_date);
  PutField(*company, "MSCURRMO", Value::Int(first.month));
  PutField(*company, "MSCURRYR", Value::Int(first.year));
  const std::string id = std::string(rt::AllTrim(FieldText(*company, "MSCO")));
  SessionVar(session, "XXVCOID") = Value(id);
  SessionVar(session, "XXVCO") = Value(id + ".co\\");
  SessionVar(session, "XXCO") = Value(id + ".co\\");
  const bool written =
      tables::WriteOrReport(ctx, company_area, [company] { return company->Commit(); });
  CloseNamed(ctx, "company", TextVar(session, "XXCO"));
  return written;
}

// Removes host path and, when it is a folder, everything below it; a link is
// removed itself, never followed.
Status RemoveTree(fs::Env& env, const std::string& path) {
  QV_ASSIGN_OR_RETURN(fs::FileInfo info, env.Stat(path));
  if (!info.is_dir || info.is_symlink) return env.Remove(path);
  QV_ASSIGN_OR_RETURN(std::vector<fs::DirEntry> entries, env.List(path));
  for (const fs::DirEntry& entry : entries) {
    QV_RETURN_IF_ERROR(RemoveTree(env, path + "/" + entry.name));
  }
  return env.RemoveDir(path);
}

// A setup that stopped before its company record leaves no folder behind
// when the folder is its own making; an existing company's folder stays.
void RemoveHalfBuilt(tables::Context& ctx, const std::string& folder) {
  tables::CloseExcept(ctx, "ALL");
  if (Result<std::string> host = ctx.fs().Resolve(folder); host.ok()) {
    (void)RemoveTree(ctx.env(), *host);  // what cannot be removed stays; the setup failed already
  }
}

// Gives this workstation's row of the terminal table the new company
// (XXTCO) and its help switch.
void MarkTerminal(tables::Context& ctx) {
  rt::Session& session = ctx.session();
  const std::string term = tables::TermNo(session);
  if (!tables::Usit(ctx, "terminal", Value(""), {Value("L")})) return;
  SessionVar(session, "XXVHELP") = Value(true);
  rdd::WorkArea* terminal = ctx.workspace().Area();
  (void)terminal->Locate(  // a read fault leaves Found() false, as not found does
      [&] { return rt::XbaseEquals(term, FieldText(*terminal, "XXTTERMNO"), false); });
  if (terminal->Found()) {
    PutField(*terminal, "XXTCO", Value(TextVar(session, "XXVCOID")));
    PutField(*terminal, "XXTHELP", Value(true));
  }
  (void)terminal->GoTop();  // only repositions before the close
  CloseNamed(ctx, "terminal", "");
}

// Each company template, structure only or with its records.
void CopyTemplates(tables::Context& ctx) {
  rdd::Workspace& ws = ctx.workspace();
  const std::string co = TextVar(ctx.session(), "XXCO");
  if (!tables::Usit(ctx, "filedict")) return;
  const int dict_area = ws.current();
  rdd::WorkArea* dict = ws.Area();
  tables::CmFilter(ctx, ".not.fdbackup$'IH'");
  const Status top = dict->GoTop();
  tables::Mg(ctx, Value(dict->Eof()));
  for (Status s = top; s.ok() && !dict->Eof(); s = dict->Skip(1)) {
    if (FieldText(*dict, "FDCODEP") != "Y") continue;
    const std::string name = std::string(rt::RTrim(FieldText(*dict, "FDFILE")));
    if (name.empty() || !ctx.fs().Exists(name + ".dbf")) continue;
    const bool structure_only = FieldText(*dict, "FDSTRUC") == "Y";
    if (OpenInArea(ctx, 0, name, "", false).ok()) {
      if (structure_only) {
        CopyStructureTo(ctx, co + name);
      } else {
        CopyRecordsTo(ctx, co + name);
      }
      tables::Mg(ctx, Value(co + name));
      (void)tables::CloseAreaReporting(ctx);  // its failure went to the error dialog already
    }
    (void)ws.SelectArea(dict_area);  // fails only for a number out of range
  }
}

// The first check journal and its bag. The bag is built over ckj1
// itself, so it indexes the journal's own records and is its structural bag.
void MakeCheckJournal(tables::Context& ctx) {
  rdd::Workspace& ws = ctx.workspace();
  const std::string co = TextVar(ctx.session(), "XXCO");
  if (tables::Usit(ctx, "ckj")) {
    CopyStructureTo(ctx, co + "ckj1");
    (void)tables::CloseAreaReporting(ctx);  // its failure went to the error dialog already
  }
  // Absent is fine; a bag left in use fails the build below, which reports.
  (void)ctx.fs().Erase(co + "ckj1.cdx");
  if (OpenInArea(ctx, 0, co + "ckj1", "", true).ok()) {
    rdd::WorkArea* ckj1 = ws.Area();
    const std::string bag = HostPath(ctx, co + "ckj1", ".cdx");
    tables::RunDiskStep(ctx, tables::DiskStep::kCreate, co + "ckj1.cdx", [&] {
      return rdd::OrderCreate(*ckj1, bag, rdd::OrderSpec{"", "indx", "", false, false}, nullptr);
    });
  }
  tables::CloseExcept(ctx, "ALL");
}

// The rental defaults are saved once; a company's own are kept.
void SaveRentalDefaults(tables::Context& ctx) {
  const std::string file = TextVar(ctx.session(), "XXCO") + "rental.mem";
  if (ctx.fs().Exists(file)) return;
  const std::string host = HostPath(ctx, file, ".mem");
  tables::RunDiskStep(ctx, tables::DiskStep::kCreate, file,
                      [&] { return rt::SaveMem(ctx.env(), host, ctx.session(), "rent*"); });
}

// Sales person 1 is the company itself.
void SeedSalesPeople(tables::Context& ctx) {
  rdd::Workspace& ws = ctx.workspace();
  const std::string co = TextVar(ctx.session(), "XXCO");
  if (!tables::Usit(ctx, "company", Value(co), {Value("L")})) return;
  rdd::WorkArea* company = ws.Area();
  if (!tables::Usit(ctx, "sm", Value(co), {Value("L")})) return;
  rdd::WorkArea* sm = ws.Area();
  // A failed append leaves EOF, where the copies below change nothing.
  if (sm->RecCount().value_or(0) == 0) (void)sm->Append();
  (void)sm->GoTo(1);  // record 1 exists unless the append above failed
  const std::pair<const char*, const char*> copied[] = {
      {"SMLASTNM", "MSNAME"}, {"SMADDRESS", "MSADDR"}, {"SMADDRESS2", "MSADDR2"},
      {"SMCITY", "MSCITY"},   {"SMSTATE", "MSSTATE"},  {"SMZIP", "MSZIP"},
      {"SMPHONE", "MSPHONE"}};
  for (const auto& [to, from] : copied) PutField(*sm, to, Value(FieldText(*company, from)));
  PutField(*sm, "SMID", Value("    0"));
  CloseNamed(ctx, "sm", co);
}

// Steps 16-17.
void SeedServiceAndFlags(tables::Context& ctx) {
  rdd::Workspace& ws = ctx.workspace();
  const std::string co = TextVar(ctx.session(), "XXCO");
  if (tables::Usit(ctx, "serve", Value(co), {Value("L")})) {
    for (const char* code : {"NOTE", "MISC"}) {
      if (ws.Area()->Append().value_or(false)) PutField(*ws.Area(), "SRV_CODE", Value(code));
    }
    CloseNamed(ctx, "serve", co);
  }
  if (tables::Usit(ctx, "flags", Value(co), {Value("L")})) {
    rdd::WorkArea* flags = ws.Area();
    // A failed append leaves EOF, where the puts below change nothing.
    if (flags->Eof()) (void)flags->Append();
    for (const char* f : {"JF", "JD", "RESTORE", "CRBAL", "ZEROBAL", "TERMNO", "YTD", "PRST", "PR",
                          "PRMODE", "PRTERMNO"}) {
      PutField(*flags, f, Value(" "));
    }
    PutField(*flags, "MESSAGE", Value(std::string(40, ' ')));
    PutField(*flags, "DUNN", Value(std::string(40, ' ')));
    CloseNamed(ctx, "flags", co);
  }
}

}  // namespace

FirstPeriod FirstPeriodOf(rt::Date working_date) {
  if (working_date.empty()) return {};
  const rt::Date later = rt::Date::FromJulian(working_date.julian() + 31);
  FirstPeriod first;
  first.month = later.Month();
  first.year = first.month > working_date.Month() ? working_date.Year() : later.Year();
  return first;
}

bool Msc(tables::Context& ctx) {
  rt::Session& session = ctx.session();
  tables::SetIt(ctx, "delimiters off");
  const std::string code = CompanyCode(session);
  const rt::Date working_date = WorkingDate(session);
  SessionVar(session, "XXCO") = Value(code + ".co\\");
  for (const FieldDefault& d : RentalDefaults()) SessionVar(session, d.name) = d.value;
  SessionVar(session, "DO_PROC") = Value("MSC");
  tables::CloseExcept(ctx, "ALL");

  const std::string folder = code + ".co";
  const bool new_folder = !ctx.fs().IsDir(folder);
  try {
    MakeCompanyFolders(ctx, folder);
    SessionVar(session, "XXVCO") = Value(TextVar(session, "XXCO"));
    if (!MakeCompanyRecord(ctx, code, working_date)) {
      if (new_folder) RemoveHalfBuilt(ctx, folder);
      return false;
    }
  } catch (...) {  // a run-time error left to the dispatcher, or the end of the run
    if (new_folder) RemoveHalfBuilt(ctx, folder);
    throw;
  }
  MarkTerminal(ctx);
  rt::Call(session, "CLEARIT", {});
  CopyTemplates(ctx);
  MakeCheckJournal(ctx);
  SaveRentalDefaults(ctx);
  SessionVar(session, "ALLFLAG") = Value("Y");
  SeedSalesPeople(ctx);
  tables::Usit(ctx, "terms");
  SeedServiceAndFlags(ctx);
  CashSale(ctx);
  return true;
}

void CashSale(tables::Context& ctx) {
  rt::Session& session = ctx.session();
  rdd::Workspace& ws = ctx.workspace();
  const std::string co = TextVar(session, "XXVCO");
  const std::string temp = "tftemp" + tables::TermNo(session);
  // An earlier run left the scratch table open; the copy replaces its file.
  tables::Usit(ctx, "tftemp", Value(tables::TermNo(session)), {Value("U")});
  if (!tables::Usit(ctx, "clm", Value(co))) return;
  const bool made = CopyStructureTo(ctx, temp);
  tables::Usit(ctx, "clm", Value(co), {Value("U")});
  if (!made || !tables::Usit(ctx, "tftemp", Value(tables::TermNo(session)), {Value("E")})) return;
  rdd::WorkArea* area = ws.Area();
  if (area->Append().value_or(false)) PutDefaults(*area, CashSaleCustomer(WorkingDate(session)));
  if (AppendRecordsFrom(ctx, co + "clm")) CopyRecordsTo(ctx, co + "clm");
  // The scratch table has served; it is not left in the data folder.
  tables::Usit(ctx, "tftemp", Value(tables::TermNo(session)), {Value("U")});
  (void)ctx.fs().EraseMatching(temp + ".*");  // a scratch file left behind harms nothing
  for (const auto& copy : {std::pair{std::string("0.bmp"), co + "clmfoto\\0.bmp"},
                           std::pair{std::string("color.mem"), co + "color.mem"}}) {
    const std::string& from = copy.first;
    const std::string& to = copy.second;
    tables::RunDiskStep(ctx, tables::DiskStep::kCopy, from,
                        [&] { return ctx.fs().Copy(from, to); });
  }
}

}  // namespace qv::company
