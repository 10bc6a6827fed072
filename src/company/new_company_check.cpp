/*
 * Guards company setup. CheckNewCompany takes the code width from the data folder's company
 * template, refuses a faulty code with one message, and asks before it sets up a code whose folder
 * already holds a company table. Both helpers open their tables read-only and directly, outside
 * the workspace, so no work area of the session is touched.
 */
#include "company/new_company_check.h"

#include <optional>

#include "company/table_steps.h"
#include "platform/fs/win_path.h"
#include "platform/runtime/text.h"
#include "tables/notices.h"
#include "tables/utilities.h"

namespace qv::company {

using tables::FieldText;

namespace {

// The width of MSCO in the data folder's company template; 3 without one.
size_t CodeWidth(tables::Context& ctx) {
  // An empty host path counts as not found, and so does a table without MSCO; either falls back to
  // a width of 3.
  const std::string path = HostPath(ctx, "company");
  rdd::TableOpenOptions options;
  options.read_only = true;
  Result<std::unique_ptr<rdd::Table>> table =
      path.empty() ? Result<std::unique_ptr<rdd::Table>>(Status::NotFound("company"))
                   : rdd::Table::Open(ctx.env(), path, options);
  if (table.ok()) {
    const int at = (*table)->FieldIndex("MSCO");
    if (at >= 0) return (*table)->fields()[static_cast<size_t>(at)].length;
  }
  return 3;
}

// MSNAME of the company table in folder, trimmed; "" when it cannot be read.
std::string CompanyName(tables::Context& ctx, const std::string& folder) {
  const std::string path = HostPath(ctx, folder + "company");
  if (path.empty()) return std::string();
  rdd::TableOpenOptions options;
  options.read_only = true;
  Result<std::unique_ptr<rdd::Table>> table = rdd::Table::Open(ctx.env(), path, options);
  if (!table.ok()) return std::string();
  rdd::EngineSettings settings;
  // The opened table is moved into this local area so FieldText can read it; both go away on
  // return.
  rdd::WorkArea area(std::move(table).value(), "COMPANY", &settings);
  // An empty table or a failed move to the top gives "" and drops the name from the question.
  if (!area.GoTop().ok() || area.Eof()) return std::string();
  return std::string(rt::AllTrim(FieldText(area, "MSNAME")));
}

}  // namespace

std::string CodeFault(std::string_view code, size_t width) {
  const std::string trimmed = std::string(rt::AllTrim(code));
  if (trimmed.empty()) return "the code is blank";
  // With width 3, "1234" is refused with "the code has more than 3 characters", while "  12 "
  // trims to "12" and passes this check.
  if (trimmed.size() > width) {
    return "the code has more than " + std::to_string(width) + " characters";
  }
  // "." and ".." name folders that exist already; a name beginning with a
  // dot is hidden.
  if (trimmed.front() == '.') return "a company code cannot begin with a dot";
  // The remaining Windows name rules are left to fs::NameFault; when it finds none, the result is
  // "".
  return fs::NameFault(trimmed).value_or(std::string());
}

bool CheckNewCompany(tables::Context& ctx, const rt::Value& code) {
  // A value that is not a string becomes "", which CodeFault reports as a blank code.
  const std::string text = code.IsString() ? code.str() : std::string();
  const std::string fault = CodeFault(text, CodeWidth(ctx));
  if (!fault.empty()) {
    tables::Inform(ctx, "No company was set up: " + fault +
                            ". A company code names its folder, so it must be a valid "
                            "folder name.");
    return false;
  }
  const std::string id = std::string(rt::AllTrim(text));
  const std::string folder = id + ".co\\";
  // A folder without company.dbf, existing or not, is taken as a new code and passes without a
  // question.
  if (!ctx.fs().Exists(folder + "company.dbf")) return true;
  const std::string name = CompanyName(ctx, folder);
  // The default answer is No, so declining or leaving the question unanswered keeps the existing
  // company.
  return tables::Ask(ctx,
                     "Company " + id + (name.empty() ? "" : " (" + name + ")") +
                         " already exists. Setting it up again replaces its tables by empty "
                         "ones. Set up company " +
                         id + " again",
                     false);
}

}  // namespace qv::company
