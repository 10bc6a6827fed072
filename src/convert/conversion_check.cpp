/*
 * Checks the old data read-only and reports on it. CheckOldData fills one OldDataCheck through a
 * Checker, first for the root's terms.dbf and then for every *.dbf of each company folder. For
 * each table it records damage, adds to the record count, compares the fields with the new
 * generation's template of the same name, and adds the table's estimated converted size. It then
 * doubles the size estimate and reads the destination's free space. Lines turns the result into
 * text, and CheckOld runs the whole check for CHECKOLD and shows it in one box.
 */
#include "convert/conversion_check.h"

#include "convert/field_plan.h"
#include "convert/finalize.h"
#include "platform/rdd/check.h"
#include "platform/rdd/table.h"
#include "platform/runtime/text.h"
#include "tables/notices.h"
#include "tables/session_state.h"

namespace qv::convert {

namespace {

// A list longer than this is cut after its twelfth item: 15 damaged files give 12 lines plus "
// ... and 3 more".
constexpr size_t kListed = 12;  // lines of one list shown before "... and N more"
constexpr uint64_t kMegabyte = 1024 * 1024;

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Rounds up to whole megabytes, so any nonzero size shows at least "1 MB": 1 byte gives "1 MB",
// 1048577 bytes give "2 MB", and 0 gives "0 MB".
std::string Megabytes(uint64_t bytes) {
  return std::to_string((bytes + kMegabyte - 1) / kMegabyte) + " MB";
}

void AddList(std::vector<std::string>& lines, const std::string& heading,
             const std::vector<std::string>& items) {
  if (items.empty()) return;
  lines.push_back(heading + ":");
  for (size_t i = 0; i < items.size() && i < kListed; ++i) lines.push_back("  " + items[i]);
  if (items.size() > kListed) {
    lines.push_back("  ... and " + std::to_string(items.size() - kListed) + " more");
  }
}

// The new generation's table an old one is refilled into: its namesake, a
// check journal of either form into ckj.
std::string TemplateName(const std::string& base) {
  const std::string lower = rt::Lower(base);
  // rfind at position 0 is a prefix test, so any name starting with ckj, in either case, maps to
  // ckj. Every other name maps to itself in lower case, so "GLM" looks for glm.dbf.
  if (lower.rfind("ckj", 0) == 0) return "ckj";
  return lower;
}

class Checker {
 public:
  Checker(tables::Context& ctx, const OldDataPlace& place, OldDataCheck& out)
      : ctx_(ctx), place_(place), out_(out) {}

  // Every table of folder (Windows name) as named in the report with prefix.
  void Folder(const std::string& folder, const std::string& prefix, const std::string& pattern) {
    // A folder that cannot be listed, such as a company folder that is missing, adds nothing to
    // the report.
    Result<std::vector<fs::DirEntry>> entries = ctx_.fs().List(folder + "\\" + pattern);
    if (!entries.ok()) return;
    for (const fs::DirEntry& e : *entries) Table(folder + "\\" + e.name, prefix + e.name);
  }

 private:
  void Table(const std::string& path, const std::string& shown) {
    fs::Env& env = ctx_.env();
    // A path that does not resolve is not counted as a table at all.
    Result<std::string> host = ctx_.fs().Resolve(path);
    if (!host.ok()) return;
    ++out_.tables;
    std::vector<std::string> faults;
    // Faults found by the check and a failing check status both go into one damaged line. The
    // table is still opened below, so a damaged table can also be counted and planned.
    const Status checked = rdd::CheckTable(env, *host, nullptr, &faults);
    if (!checked.ok()) faults.push_back(checked.ToString());
    if (!faults.empty()) out_.damaged.push_back(shown + ": " + Join(faults));

    rdd::TableOpenOptions options;
    options.read_only = true;
    auto old = rdd::Table::Open(env, *host, options);
    // A table that cannot be opened stays counted in tables, but adds no records, size or field
    // plan.
    if (!old.ok()) return;
    Result<uint32_t> count = (*old)->RecordCount();
    // A record count that cannot be read counts as 0 records.
    const uint32_t records = count.ok() ? *count : 0;
    out_.records += records;

    // Takes the name between the last backslash and the last dot: "1.co\GLM.DBF" gives "GLM". For
    // the root's "terms.dbf" there is no backslash, and npos + 1 wraps to 0, so the result is
    // "terms".
    const std::string base =
        shown.substr(shown.rfind('\\') + 1, shown.rfind('.') - shown.rfind('\\') - 1);
    Result<std::string> tpl_host =
        ctx_.fs().Resolve(place_.templates + "\\" + TemplateName(base) + ".dbf");
    // A template path that does not resolve is carried as a failed open, so both failures take the
    // untemplated branch.
    auto tpl = tpl_host.ok() ? rdd::Table::Open(env, *tpl_host, options)
                             : Result<std::unique_ptr<rdd::Table>>(tpl_host.status());
    if (!tpl.ok()) {
      out_.untemplated.push_back(shown);
      return;
    }
    // Only tables that have a template reach the field comparison and the size estimate.
    const FieldPlan plan = PlanFields((*old)->fields(), (*tpl)->fields());
    std::string change;
    if (!plan.dropped_fields.empty()) change = "dropped " + Join(plan.dropped_fields);
    if (!plan.blank_fields.empty()) {
      // Builds the change text in one line: "dropped A, B; left blank C", with the separator only
      // when both parts are present.
      change += (change.empty() ? "" : "; ") + std::string("left blank ") + Join(plan.blank_fields);
    }
    if (!change.empty()) out_.fields.push_back(shown + ": " + change);
    // The size uses the template's layout, not the old one. A header of 322 bytes and 1000 records
    // of 150 bytes give 150322 bytes.
    out_.bytes_needed += (*tpl)->header().header_length +
                         static_cast<uint64_t>(records) * (*tpl)->header().record_length;
    // An old memo file's size is added as it stands, since its converted size is not computed.
    if (!(*old)->memo_path().empty()) {
      Result<fs::FileInfo> memo = env.Stat((*old)->memo_path());
      if (memo.ok()) out_.bytes_needed += memo->size;
    }
  }

  tables::Context& ctx_;
  const OldDataPlace& place_;
  OldDataCheck& out_;
};

}  // namespace

std::vector<std::string> OldDataCheck::Lines() const {
  std::vector<std::string> lines;
  // Every Lines report begins with the totals line, followed by the lists that are not empty and
  // always ends with the space line.
  lines.push_back("Old data: " + std::to_string(companies) + " company(ies), " +
                  std::to_string(tables) + " table(s), " + std::to_string(records) + " record(s).");
  if (damaged.empty()) lines.push_back("No damaged file.");
  AddList(lines, "Damaged files", damaged);
  AddList(lines, "Tables the new generation has no template for (not converted)", untemplated);
  AddList(lines, "Fields dropped or left blank", fields);
  // The space line is always present; the warning is added only when free is below needed.
  lines.push_back("Space needed on drive " + std::string(1, destination) + ": about " +
                  Megabytes(bytes_needed) + "; free: " + Megabytes(bytes_free) +
                  (short_of_space() ? " - NOT ENOUGH." : "."));
  return lines;
}

OldDataCheck CheckOldData(tables::Context& ctx, const OldDataPlace& place,
                          const std::vector<std::string>& companies) {
  OldDataCheck out;
  out.destination = place.destination;
  out.companies = static_cast<uint32_t>(companies.size());
  Checker checker(ctx, place, out);
  // The old data are always looked for under \ZENTHOR on the given drive; only terms.dbf is taken
  // from that root itself.
  const std::string old_root = place.drive + ":\\ZENTHOR";
  checker.Folder(old_root, "", "terms.dbf");
  for (const std::string& company : companies) {
    checker.Folder(old_root + "\\" + company, company + "\\", "*.dbf");
  }
  // Index bags and the copies a pack or rebuild writes beside: as much again.
  out.bytes_needed *= 2;
  // When the free space cannot be read it counts as 0, so any estimated need is reported as NOT
  // ENOUGH.
  Result<uint64_t> free = ctx.fs().FreeSpace(place.destination);
  out.bytes_free = free.ok() ? *free : 0;
  return out;
}

std::string MediaTemplates(tables::Context& ctx) {
  // No separator is inserted, so the session variable's text is used as the prefix exactly as it
  // is.
  return tables::TextVar(ctx.session(), "SOURCE_DRV") + "QUORVA~1";
}

std::string LinesText(const std::vector<std::string>& lines) {
  std::string text;
  // Lines are separated by CR LF, with none after the last line.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

bool CheckOld(tables::Context& ctx) {
  const OldDataCheck check =
      CheckOldData(ctx, OldDataPlace{"C", MediaTemplates(ctx), 'C'}, CompanyFolders(ctx.session()));
  tables::Inform(ctx, LinesText(check.Lines()));
  // Only damaged files make the result false; a lack of space or untemplated tables are shown but
  // still return true.
  return check.damaged.empty();
}

}  // namespace qv::convert
