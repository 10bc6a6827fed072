/*
 * Opens, selects and closes the tables each session keeps at hand: the company table, the
 * workstation's co table in multi-user runs, readit and menuwin. Selection goes by alias.
 * CloseExcept closes the open areas numbered 1 to kMaxAreas, except those with the standard
 * aliases and the ones named by the caller.
 */
#include "tables/standard_tables.h"

#include "platform/rdd/bulk.h"
#include "platform/runtime/text.h"
#include "tables/notices.h"
#include "tables/session_state.h"
#include "tables/table_writes.h"
#include "tables/usit.h"

namespace qv::tables {

namespace {

constexpr char kStandardAliases[] = "CO,COMPANY,MENUWIN,READIT";

// ",A,B," from a comma-separated list, blanks around the names dropped.
std::string CommaFramed(std::string_view list) {
  // For example, " a , b,,c" gives ",A,B,C,". Empty items are skipped, and the loop runs once with
  // start equal to the size to take the item after the last comma.
  std::string framed = ",";
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    std::string_view item = rt::AllTrim(list.substr(start, comma - start));
    if (!item.empty()) framed += rt::Upper(item) + ",";
    start = comma + 1;
  }
  return framed;
}

// Copies the data folder's readit table into the company folder.
void CopyReaditToCompany(Context& ctx, const std::string& company) {
  // Opening readit with no folder argument reads it from the data folder. The copy is written to
  // the company folder's name, and the area is then closed.
  if (!Usit(ctx, "readit")) return;
  Result<std::string> dest = ctx.workspace().Resolve(company + "readit");
  if (dest.ok()) (void)rdd::CopyTo(*ctx.workspace().Area(), *dest, {});
  (void)ctx.workspace().CloseArea();
}

}  // namespace

bool SelectIt(Context& ctx, std::string_view alias) {
  rdd::Workspace& ws = ctx.workspace();
  const std::string name = rt::Upper(alias);
  // When the alias is not open, the current area stays. The result only tells whether that area
  // carries the alias.
  if (int area = ws.AreaOf(name); area > 0) (void)ws.SelectArea(area);
  return rt::XbaseEquals(ws.Alias(), name, false);
}

std::string CloseExcept(Context& ctx, std::string_view keep) {
  rdd::Workspace& ws = ctx.workspace();
  const std::string trimmed = std::string(rt::AllTrim(keep));
  // ALL leaves the spared list empty, so nothing matches. Otherwise the standard aliases are
  // always kept; keep "ORDERS" gives ",CO,COMPANY,MENUWIN,READIT,ORDERS,". The comma framing stops
  // CO from matching COMPANY.
  const std::string spared = rt::EqualsNoCase(trimmed, "ALL")
                                 ? std::string()
                                 : CommaFramed(std::string(kStandardAliases) + "," + trimmed);
  (void)ws.SelectArea(0);
  // Every area, not only the first 99: a table left open above them would
  // hold its locks past the command.
  for (int n = 1; n <= rdd::Workspace::kMaxAreas; ++n) {
    const std::string alias = ws.Alias(n);
    if (alias.empty()) continue;
    if (spared.find("," + alias + ",") != std::string::npos) continue;
    (void)CloseAreaReporting(ctx, n);
  }
  // The result is always the empty text.
  return std::string();
}

bool Always(Context& ctx) {
  rt::Session& session = ctx.session();
  const std::string company = TextVar(session, "XXVCO");
  // Each table is opened only when its alias cannot be selected, so calling this repeatedly
  // reopens nothing that is already open.
  if (!SelectIt(ctx, "COMPANY")) Usit(ctx, "COMPANY", rt::Value(company));
  if (MultiUser(session) && !SelectIt(ctx, "CO")) {
    // The co table is opened with the terminal number and file-locked. The outcome of the lock is
    // ignored.
    if (Usit(ctx, "co", rt::Value(TermNo(session)))) (void)ctx.workspace().Area()->FLock();
  }
  if (!SelectIt(ctx, "readit")) {
    // When the company folder has no readit.dbf, one is copied from the data folder before readit
    // is opened with the company argument.
    if (!ctx.fs().Exists(company + "readit.dbf")) CopyReaditToCompany(ctx, company);
    Usit(ctx, "readit", rt::Value(company));
  }
  if (!SelectIt(ctx, "menuwin")) Usit(ctx, "menuwin");
  return true;
}

bool ChkFile(Context& ctx, std::string_view file) {
  // A missing file only brings up an information box; the routine returns true either way.
  if (!ctx.fs().Exists(file)) Inform(ctx, "error from usit file not found: " + std::string(file));
  return true;
}

}  // namespace qv::tables
