/*
 * Saves and restores the open work areas around a screen, keeping a stack in session variables.
 * ScrSave raises NSCRSTACK and appends one row per open area to the ASCRSEL array. Each row holds
 * the alias, record, filter, bag paths, order, semaphore mark, workstation suffix, the alias
 * selected at save time, and the level. ScrRestore calls CloseExcept, reopens each row of the
 * current level through Usit according to the table's kind, and restores bags, order, filter and
 * record. It then reselects, drops those rows and lowers the level. Saves and restores must pair
 * up, because each restore takes only the rows of the current level.
 */
#include "tables/work_area_state.h"

#include "platform/rdd/orders.h"
#include "platform/runtime/number.h"
#include "platform/runtime/text.h"
#include "tables/filters.h"
#include "tables/order_bags.h"
#include "tables/session_state.h"
#include "tables/standard_tables.h"
#include "tables/usit.h"

namespace qv::tables {

namespace {

// Elements of a row, numbered from 1 as the row table gives them.
enum class Element : size_t {
  // Element 1 is never set; it keeps the "" every row starts with.
  kAlias = 2,
  kRecord = 3,
  kFilter = 4,
  // Bag paths start here, one per saved order, before the order at element 10.
  kFirstBag = 5,
  kOrder = 10,
  kLocked = 11,
  kSuffix = 12,
  kCurrent = 13,
  kLevel = 14,
};

// The index in a row of an element, or of the bag offset places after it.
constexpr size_t At(Element e, int offset = 0) {
  // Converts a 1-based element to a 0-based vector index, e.g. At(kFirstBag, 2) is 5 - 1 + 2 = 6,
  // the third bag.
  return static_cast<size_t>(e) - 1 + static_cast<size_t>(offset);
}

int NumberVar(rt::Session& session, std::string_view name) {
  const rt::Value* v = session.Find(name);
  // An unset name or a non-number counts as 0, so the first save in a session starts the stack at
  // level 1.
  return v != nullptr && v->IsNumber() ? static_cast<int>(v->num()) : 0;
}

rt::ArrayRef SavedRows(rt::Session& session) {
  rt::Value& rows = SessionVar(session, "ASCRSEL");
  // A missing or non-array ASCRSEL is replaced by an empty array, so the first save creates it.
  if (!rows.IsArray()) rows = rt::Value::Array({});
  return rows.array();
}

// The bag file of order number as a Windows path ("C:\\DATA\\1.CO\\INVEN.CDX"),
// so the restore can test it against the company folder and open it again;
// "" for a bag on no mapped drive, which the program could not name.
std::string BagOfOrder(Context& ctx, rdd::WorkArea& area, int number) {
  // Order numbers are 1-based (SaveRow passes i + 1). The bag holding the order is found by
  // comparing order pointers.
  rdd::Order* order = rdd::OrderByNumber(area, number);
  if (order == nullptr) return std::string();
  for (const auto& bag : area.table().bags()) {
    for (size_t i = 0; i < bag->OrderCount(); ++i) {
      if (bag->OrderAt(i) != order) continue;
      Result<std::string> windows = ctx.fs().WindowsPath(bag->Path());
      // Upper-cased so that AddSavedBags can find the upper-cased company folder inside the path.
      return windows.ok() ? rt::Upper(*windows) : std::string();
    }
  }
  return std::string();
}

bool InCompanyFolder(Context& ctx, const std::string& alias) {
  return ctx.fs().Exists(TextVar(ctx.session(), "XXVCO") + alias + ".dbf");
}

// Element 12: the workstation suffix of a per-workstation data-folder table.
std::string WorkstationSuffix(Context& ctx, const std::string& alias) {
  const std::string term = TermNo(ctx.session());
  // The suffix is the terminal number only when a file of the alias followed by that number
  // exists; otherwise it is blank.
  return ctx.fs().Exists(alias + term + ".dbf") ? term : std::string();
}

// Element 11: whether semaphores of the table exist.
bool HasSemaphores(Context& ctx, const std::string& alias) {
  rt::Session& session = ctx.session();
  std::string stem;
  // An alias containing CKJ builds its stem from the company prefix, the alias and CHNUM.
  if (alias.find("CKJ") != std::string::npos) {
    stem = CompanyPrefix(session) + alias + NumberOrTextVar(session, "CHNUM");
  } else if (InCompanyFolder(ctx, alias)) {
    stem = CompanyPrefix(session) + alias;
  } else {
    stem = alias + WorkstationSuffix(ctx, alias);
  }
  // Any file with this stem and a two-character extension counts as a semaphore.
  Result<std::vector<fs::DirEntry>> found = ctx.fs().List(stem + ".??");
  return found.ok() && !found->empty();
}

std::string RowText(const std::vector<rt::Value>& row, Element element, int offset = 0) {
  const rt::Value& v = row[At(element, offset)];
  // A non-text element reads as "", so a row of unexpected content cannot break the reads.
  return v.IsString() ? v.str() : std::string();
}

bool Skipped(const std::string& alias) {
  // Matched by substring, except COMPANY, so any alias containing READIT, MENUWIN or ACR is
  // skipped on restore.
  return rt::XbaseEquals("COMPANY", alias, false) || alias.find("READIT") != std::string::npos ||
         alias.find("MENUWIN") != std::string::npos || alias.find("ACR") != std::string::npos;
}

void AddSavedBags(Context& ctx, const std::vector<rt::Value>& row, bool company_only) {
  rdd::WorkArea* area = ctx.workspace().Area();
  if (area == nullptr) return;
  const std::string first = RowText(row, Element::kFirstBag);
  const std::string company = rt::Upper(TextVar(ctx.session(), "XXVCO"));
  // For company tables, saved bags apply only when the first one lies inside the company folder;
  // otherwise the order list Usit built stays.
  if (company_only && first.find(company) == std::string::npos) return;
  // The clear happens just before the first usable bag, so a row with no usable bag keeps the bags
  // Usit opened.
  bool cleared = false;
  for (int i = 0; i < kSavedOrders; ++i) {
    const std::string bag = RowText(row, Element::kFirstBag, i);
    // Blank slots are skipped, and for company tables so is a bag whose file no longer exists.
    if (bag.empty() || (company_only && !ctx.fs().Exists(bag))) continue;
    if (!cleared) (void)rdd::OrderListClear(*area);  // closing bags writes nothing here
    cleared = true;
    AddOrderBag(ctx, *area, bag);
  }
}

// Reopens the row's table by its kind (check journal, drawer, data-folder
// or company table); false when it could not be opened.
bool Reopen(Context& ctx, const std::vector<rt::Value>& row, const std::string& alias) {
  rt::Session& session = ctx.session();
  const std::string company = TextVar(session, "XXVCO");
  // A row marked E at save time reopens with the E flag; any other row passes NIL.
  const rt::Value exclusive = RowText(row, Element::kLocked) == "E" ? rt::Value("E") : rt::Value();
  if (alias.find("CKJ") != std::string::npos) {
    // Check-journal tables reopen from the company folder joined with CHNUM.
    return Usit(ctx, alias, rt::Value(company + NumberOrTextVar(session, "CHNUM")), {exclusive});
  }
  if (rt::XbaseEquals("CR", alias, false)) {
    // CR reopens from the company folder joined with DRAWER, with "cr" as a further argument.
    return Usit(ctx, "cr", rt::Value(company + NumberOrTextVar(session, "DRAWER")),
                {rt::Value("cr"), exclusive});
  }
  if (!InCompanyFolder(ctx, alias)) {
    const std::string suffix = WorkstationSuffix(ctx, alias);
    // A table outside the company folder reopens with E only when it has a workstation suffix; the
    // row's saved mark is not used here.
    if (!Usit(ctx, alias, rt::Value(suffix), {suffix.empty() ? rt::Value() : rt::Value("E")})) {
      return false;
    }
    AddSavedBags(ctx, row, false);
    return true;
  }
  if (!Usit(ctx, alias, rt::Value(company), {exclusive})) return false;
  AddSavedBags(ctx, row, true);
  return true;
}

// Order, filter and record as saved.
void Reposition(Context& ctx, const std::vector<rt::Value>& row) {
  rdd::WorkArea* area = ctx.workspace().Area();
  if (area == nullptr) return;
  // A saved order that is gone leaves the natural order.
  (void)rdd::SetFocus(*area, static_cast<int>(rt::Val(RowText(row, Element::kOrder)).value));
  // A filter is applied only when one was saved.
  if (!RowText(row, Element::kFilter).empty()) CmFilter(ctx, RowText(row, Element::kFilter));
  const rt::Value& record = row[At(Element::kRecord)];
  // A record that is gone leaves the area at EOF.
  if (record.IsNumber()) (void)area->GoTo(static_cast<uint32_t>(record.num()));
}

void SelectAlias(Context& ctx, const std::string& alias) {
  // A blank alias, such as when no table was selected at save time, leaves the selection alone.
  if (alias.empty()) return;
  // Fails only for a number out of range.
  if (int area = ctx.workspace().AreaOf(alias); area > 0) (void)ctx.workspace().SelectArea(area);
}

}  // namespace

std::vector<rt::Value> SaveRow(Context& ctx, int number, const std::string& current_alias,
                               int level) {
  // REQUIRES an open area at number, which ScrSave ensures by skipping empty areas.
  rdd::WorkArea& area = *ctx.workspace().Area(number);
  const std::string alias = area.alias();
  // Every element starts as "", including element 1 and any bag slot with no order.
  std::vector<rt::Value> row(kSavedRowSize, rt::Value(""));
  row[At(Element::kAlias)] = rt::Value(alias);
  row[At(Element::kRecord)] = rt::Value::Int(area.RecNo());
  row[At(Element::kFilter)] = rt::Value(area.FilterText());
  for (int i = 0; i < kSavedOrders; ++i) {
    row[At(Element::kFirstBag, i)] = rt::Value(BagOfOrder(ctx, area, i + 1));
  }
  // The whole number, also for orders numbered 10 and above.
  row[At(Element::kOrder)] = rt::Value(std::to_string(rdd::IndexOrd(area)));
  // E records that semaphore files existed; Reopen turns it into an exclusive open.
  row[At(Element::kLocked)] = rt::Value(HasSemaphores(ctx, alias) ? "E" : "");
  // Only tables outside the company folder and not check journals store a suffix; other rows leave
  // element 12 blank.
  if (!InCompanyFolder(ctx, alias) && alias.find("CKJ") == std::string::npos) {
    row[At(Element::kSuffix)] = rt::Value(WorkstationSuffix(ctx, alias));
  }
  row[At(Element::kCurrent)] = rt::Value(current_alias);
  row[At(Element::kLevel)] = rt::Value::Int(level);
  return row;
}

bool ScrSave(Context& ctx) {
  rt::Session& session = ctx.session();
  rdd::Workspace& ws = ctx.workspace();
  // The level starts at 1 on the first save, and each nested save adds one.
  const int level = NumberVar(session, "NSCRSTACK") + 1;
  SessionVar(session, "NSCRSTACK") = rt::Value::Int(level);
  rt::ArrayRef rows = SavedRows(session);
  // Taken before the loop and stored in every row, so the restore can select it last.
  const std::string current = ws.Alias();
  for (int n = 1; n <= rdd::Workspace::kMaxAreas; ++n) {
    if (ws.Area(n) == nullptr) continue;
    rows->items.push_back(rt::Value::Array(SaveRow(ctx, n, current, level)));
  }
  return true;
}

bool ScrRestore(Context& ctx) {
  rt::Session& session = ctx.session();
  const int level = NumberVar(session, "NSCRSTACK");
  rt::ArrayRef rows = SavedRows(session);
  CloseExcept(ctx);
  std::vector<std::vector<rt::Value>> mine;
  for (const rt::Value& item : rows->items) {
    // Rows that are not arrays or are too short are ignored here and also survive the erase below.
    if (!item.IsArray() || item.array()->items.size() < kSavedRowSize) continue;
    const rt::Value& row_level = item.array()->items[At(Element::kLevel)];
    // Only rows of the current level are restored, which are those appended by the matching
    // ScrSave.
    if (row_level.IsNumber() && static_cast<int>(row_level.num()) == level) {
      mine.push_back(item.array()->items);
    }
  }
  for (const std::vector<rt::Value>& row : mine) {
    // Upper-cased and trimmed before Skipped and Reopen match it.
    const std::string alias = std::string(rt::AllTrim(rt::Upper(RowText(row, Element::kAlias))));
    if (Skipped(alias)) continue;
    // A table that fails to reopen is not repositioned, and the remaining rows are still
    // processed.
    if (Reopen(ctx, row, alias)) Reposition(ctx, row);
  }
  if (!mine.empty()) {
    // The last row's table is selected first, then the alias current at save time; if that alias
    // was blank or did not reopen, the last table stays selected.
    SelectAlias(ctx, std::string(rt::AllTrim(RowText(mine.back(), Element::kAlias))));
    SelectAlias(ctx, std::string(rt::AllTrim(RowText(mine.back(), Element::kCurrent))));
  }
  // Only this level's rows are removed, leaving outer levels' rows for their own restore.
  std::erase_if(rows->items, [level](const rt::Value& item) {
    if (!item.IsArray() || item.array()->items.size() < kSavedRowSize) return false;
    const rt::Value& row_level = item.array()->items[At(Element::kLevel)];
    return row_level.IsNumber() && static_cast<int>(row_level.num()) == level;
  });
  // Never drops below 0, so a restore without a matching save leaves the level at 0.
  SessionVar(session, "NSCRSTACK") = rt::Value::Int(level > 0 ? level - 1 : 0);
  return true;
}

}  // namespace qv::tables
