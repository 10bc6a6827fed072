/*
 * Applies the per-company corrections that follow the refill. It empties prj, sets combined text
 * fields in sm, glm, costctr and types, and turns one-letter codes in glm and the check journals
 * into words. It also replaces glform's first INCOME line with the template's lines from the first
 * "Total:" on, sets two fields of the company record and deletes the first terms line that
 * mentions MAXIMUM. Each step opens its table through UseTable, edits it, closes it and logs a
 * counted rule. A table that does not open skips only its own step.
 */
#include <cctype>
#include <map>

#include "convert/finalize_pass.h"
#include "platform/rdd/bulk.h"
#include "platform/rdd/pack.h"
#include "platform/runtime/text.h"
#include "tables/table_writes.h"

namespace qv::convert {

namespace {

using Codes = std::map<char, std::string>;

// Each map takes a code's first character to the word stored in its place.
const Codes kGlmTypes = {{'A', "Account"}, {'H', "Header"}, {'T', "Total"}};
const Codes kGlmCategories = {
    {'A', "Asset"}, {'L', "Liability"}, {'E', "Expense"}, {'Q', "Equity"}, {'R', "Revenue"}};
const Codes kCheckTypes = {{'C', "Check"}, {'D', "Deposit"}, {'A', "Adjust"}};

// Translates the field by its first character (case-sensitive); true when
// the stored text changed.
bool Translate(rdd::WorkArea& area, std::string_view field, const Codes& codes) {
  const std::string text = tables::FieldText(area, field);
  if (text.empty()) return false;
  auto it = codes.find(text[0]);
  if (it == codes.end()) return false;
  if (rt::RTrim(text) == it->second) return false;
  PutField(area, field, rt::Value(it->second));
  return true;
}

// Both stored texts, padding kept, joined by one blank.
std::string Both(rdd::WorkArea& area, std::string_view first, std::string_view second) {
  return tables::FieldText(area, first) + " " + tables::FieldText(area, second);
}

// Sets a derived field in every record of a table opened with "L".
void Derive(CompanyPass& pass, const std::string& table, std::string_view field,
            const std::function<std::string(rdd::WorkArea&)>& value) {
  rdd::WorkArea* area = UseTable(pass, table, pass.Prefix(), {"L"});
  if (area == nullptr) return;
  // The count that EachRecord returns is what the rule line reports.
  const int64_t n =
      EachRecord(pass, *area, [&] { PutField(*area, field, rt::Value(value(*area))); });
  CloseTable(pass.ctx, table);
  pass.log.Rule(table + " " + std::string(field) + " set", n);
}

void EmptyProjects(CompanyPass& pass) {
  rdd::WorkArea* prj = UseTable(pass, "prj", pass.Prefix(), {"E"});
  if (prj == nullptr) return;
  // The zap goes through pass.Write; the rule logs 1 when it succeeded, else 0.
  const bool emptied = pass.Write(*prj, "prj emptied", [prj] { return prj->table().Zap(); });
  CloseTable(pass.ctx, "prj");
  pass.log.Rule("prj emptied", emptied ? 1 : 0);
}

void FixAccounts(CompanyPass& pass) {
  rdd::WorkArea* glm = UseTable(pass, "glm", pass.Prefix(), {"L"});
  if (glm == nullptr) return;
  int64_t types = 0;
  int64_t categories = 0;
  // glm is walked twice: once for the codes, then again to set MSBOTH from MSACCT and MSDESC.
  EachRecord(pass, *glm, [&] {
    types += Translate(*glm, "MSTYPE", kGlmTypes) ? 1 : 0;
    categories += Translate(*glm, "MSCAT", kGlmCategories) ? 1 : 0;
  });
  const int64_t n =
      EachRecord(pass, *glm, [&] { PutField(*glm, "MSBOTH", Both(*glm, "MSACCT", "MSDESC")); });
  CloseTable(pass.ctx, "glm");
  pass.log.Rule("glm MSTYPE codes translated", types);
  pass.log.Rule("glm MSCAT codes translated", categories);
  pass.log.Rule("glm MSBOTH set", n);
}

bool IsIncome(rdd::WorkArea& area) {
  // Case-sensitive: after trailing blanks are trimmed, GLNAME must begin with "INCOME", so "INCOME
  // TAX" also matches.
  return rt::RTrim(tables::FieldText(area, "GLNAME")).substr(0, 6) == "INCOME";
}

// Deletes the first record cond finds and packs the table; true when one
// was deleted (and the table packed).
bool DeleteFirstAndPack(CompanyPass& pass, rdd::WorkArea& area, std::string_view what,
                        const std::function<bool()>& cond) {
  // The table is packed even when no record matched. A failed pack returns false even if a record
  // was already deleted.
  bool deleted = false;
  if (LocateFirst(area, cond)) {
    deleted = pass.Write(area, what, [&] {
      QV_RETURN_IF_ERROR(area.Delete());
      return area.FlushRecord();
    });
  }
  if (!pass.Write(area, what, [&] { return rdd::Pack(area.table()); })) return false;
  return deleted;
}

// The template's lines from the first "Total:" on, through ttemp,
// replace the company's first INCOME line, which keeps its account.
void SpliceStatement(CompanyPass& pass) {
  tables::Context& ctx = pass.ctx;
  rdd::Workspace& ws = ctx.workspace();
  // ttemp must resolve before the template is read, because the template's lines are copied there.
  Result<std::string> ttemp = ws.Resolve(pass.root + "\\ttemp");
  if (!ttemp.ok()) return;
  rdd::UseArgs use;
  use.file = pass.root + "\\glform";
  use.alias = "GLFORM_TPL";
  use.new_area = true;
  use.read_only = true;
  if (!pass.Step("glform template read", use.file, [&] { return ws.Use(use); })) return;
  rdd::WorkArea* tpl = ws.Area();
  // From the first record whose GLDESC contains "Total:", the filter keeps that record and every
  // later one. Without such a record, the ".F." filter keeps none, so nothing is spliced.
  if (LocateFirst(*tpl, [&] {
        return tables::FieldText(*tpl, "GLDESC").find("Total:") != std::string::npos;
      })) {
    const uint32_t first = tpl->RecNo();
    tpl->SetFilter("RECNO()>=" + std::to_string(first),
                   [tpl, first] { return tpl->RecNo() >= first; });
  } else {
    tpl->SetFilter(".F.", [] { return false; });
  }
  const bool copied_ok = pass.Step("glform template lines copied", pass.root + "\\ttemp",
                                   [&] { return rdd::CopyTo(*tpl, *ttemp, {}); });
  // copied counts the records under the same filter after the copy and is used only for the rule
  // line.
  int64_t copied = 0;
  for (Status s = tpl->GoTop(); s.ok() && !tpl->Eof(); s = tpl->Skip(1)) ++copied;
  (void)tables::CloseAreaReporting(ctx);  // read only: nothing to write
  if (!copied_ok) return;

  rdd::WorkArea* form = UseTable(pass, "glform", pass.Prefix(), {"E"});
  if (form == nullptr) return;
  // The first INCOME line's account is read before that line is deleted, so it can be put on the
  // first INCOME line after the append. It stays empty when there is none.
  std::string account;
  if (LocateFirst(*form, [&] { return IsIncome(*form); }))
    account = tables::FieldText(*form, "GLACCT");
  const bool deleted = DeleteFirstAndPack(pass, *form, "glform INCOME line deleted",
                                          [&] { return IsIncome(*form); });
  const bool appended = pass.Write(*form, "glform template lines appended", [&] {
    return rdd::AppendFrom(*form, *ttemp, {}, ws.settings());
  });
  if (appended && LocateFirst(*form, [&] { return IsIncome(*form); })) {
    PutField(*form, "GLACCT", rt::Value(account));
    pass.Write(*form, "glform INCOME account kept", [form] { return form->FlushRecord(); });
  }
  CloseTable(ctx, "glform");
  pass.log.Rule("glform INCOME lines deleted", deleted ? 1 : 0);
  pass.log.Rule("glform template lines appended", appended ? copied : 0);
}

void FixCheckTypes(CompanyPass& pass) {
  int64_t n = 0;
  // The file name is taken by value: underscores are erased and the extension dropped to get the
  // table name, so "ckj_1.dbf" opens ckj1.
  for (std::string file : pass.ckj_files) {
    std::erase(file, '_');
    const size_t dot = file.find('.');
    const std::string name = file.substr(0, dot);
    rdd::WorkArea* ckj = UseTable(pass, name, pass.Prefix(), {"E"});
    if (ckj == nullptr) continue;
    EachRecord(pass, *ckj, [&] { n += Translate(*ckj, "TYPE", kCheckTypes) ? 1 : 0; });
    CloseTable(pass.ctx, name);
  }
  pass.log.Rule("check-journal TYPE codes translated", n);
}

void FixCompanyRecord(CompanyPass& pass) {
  rdd::WorkArea* co = UseTable(pass, "company", pass.Prefix(), {"L"});
  if (co == nullptr) return;
  // The two fields are set only when the table has a current record after opening.
  if (!co->Eof()) {
    PutField(*co, "MSSTATY", rt::Value::Int(-3));
    PutField(*co, "MSINVOY", rt::Value::Int(-3));
  }
  CloseTable(pass.ctx, "company");
}

void DropMaximumTerm(CompanyPass& pass) {
  // terms is opened with an empty prefix, so each company's pass deletes from the one product-wide
  // table.
  rdd::WorkArea* terms = UseTable(pass, "terms", "", {"E"});
  if (terms == nullptr) return;
  auto maximum = [&] {
    std::string text = tables::FieldText(*terms, "TERMS");
    // An upper-cased copy, so "Maximum" or "maximum" also matches.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text.find("MAXIMUM") != std::string::npos;
  };
  const bool deleted = DeleteFirstAndPack(pass, *terms, "terms MAXIMUM line deleted", maximum);
  CloseTable(pass.ctx, "terms");
  pass.log.Rule("terms MAXIMUM lines deleted", deleted ? 1 : 0);
}

}  // namespace

// Runs after the company's refill and before its index bags are built, so the bags index the fixed
// records. Each step runs whether or not the ones before it succeeded.
void FixCompany(CompanyPass& pass) {
  EmptyProjects(pass);
  // The first name is right-trimmed, then a blank and the last name are added, and the whole is
  // trimmed. Example: "ANN   " and "LEE  " give "ANN LEE"; an empty first name gives "LEE".
  Derive(pass, "sm", "SMBOTH", [](rdd::WorkArea& a) {
    return std::string(rt::AllTrim(std::string(rt::RTrim(tables::FieldText(a, "SMFIRSTNM"))) + " " +
                                   tables::FieldText(a, "SMLASTNM")));
  });
  FixAccounts(pass);
  SpliceStatement(pass);
  Derive(pass, "costctr", "CC_BOTH",
         [](rdd::WorkArea& a) { return Both(a, "CC_CODE", "CC_DESC"); });
  Derive(pass, "types", "TYPEBOTH", [](rdd::WorkArea& a) { return Both(a, "TYPE", "DESC"); });
  FixCheckTypes(pass);
  FixCompanyRecord(pass);
  DropMaximumTerm(pass);
}

}  // namespace qv::convert
