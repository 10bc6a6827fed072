/*
 * Drives the cancel dialog of a conversion run and counts the old records for its estimate. The
 * constructor clears XCANCEL and opens the note. StartCompany, StartTable and Records update the
 * position and redraw, and Records redraws at most every half second. Stopping polls the window
 * and asks once Cancel is pressed. Draw writes the text to EMESS and to the OKANCEL dialog. The
 * destructor removes the window and clears XCANCEL again.
 */
#include "convert/conversion_progress.h"

#include "platform/rdd/table.h"
#include "shell/messages/cancel.h"
#include "shell/messages/session_values.h"
#include "tables/notices.h"

namespace qv::convert {

namespace {

constexpr double kRecordsRow = 3;
constexpr double kTimeRow = 4;
constexpr double kColumn = 10;
// These blanks follow each counter and time text, so a shorter new text fully covers a longer
// earlier one in the same row.
constexpr int kWipe = 20;  // blanks that wipe out a longer earlier text
constexpr std::chrono::milliseconds kRedrawEvery{500};

// Hours are not wrapped: 3725 seconds give "1:02:05", and 90000 seconds give "25:00:00".
std::string Duration(std::chrono::seconds s) {
  const int64_t total = s.count();
  const int64_t minutes = total / 60 % 60;
  const int64_t seconds = total % 60;
  return std::to_string(total / 3600) + ":" + (minutes < 10 ? "0" : "") + std::to_string(minutes) +
         ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

}  // namespace

RunProgress::RunProgress(tables::Context& ctx, uint32_t companies, uint64_t total_records)
    : ctx_(ctx), companies_(companies), total_records_(total_records) {
  // Clearing the flag before the note opens keeps an earlier Cancel press from stopping this run.
  shell::SetPublic(ctx.session(), "XCANCEL", false);
  tables::CancelNote(ctx, "Converting the ZENTHOR data...");
}

RunProgress::~RunProgress() {
  // The flag is cleared after the window goes, so a last press is not seen by the code that runs
  // next.
  shell::ClearIt(ctx_);
  shell::SetPublic(ctx_.session(), "XCANCEL", false);
}

void RunProgress::StartCompany(const std::string& company) {
  // The index starts at 0, so the first company shows as 1 of N.
  ++company_index_;
  company_ = company;
  // Clearing the table keeps the previous company's table out of the new company's line.
  table_.clear();
  Draw();
}

void RunProgress::StartTable(const std::string& table, uint32_t index, uint32_t count) {
  // Folds the finished table's records into the total before resetting; on the first call this
  // adds 0.
  records_before_ += records_;
  records_ = 0;
  table_ = table;
  table_index_ = index;
  table_count_ = count;
  Draw();
}

void RunProgress::Records(uint32_t done) {
  records_ = done;
  // Often enough to look alive and notice Cancel, seldom enough to cost
  // nothing on a large table.
  const auto now = std::chrono::steady_clock::now();
  if (now - drawn_ < kRedrawEvery) return;
  Draw();
  // Messages are processed only when a redraw happens, so a Cancel press is seen at the next
  // redraw or the next Stopping.
  ctx_.gui().ProcessPendingMessages();
}

bool RunProgress::Stopping() {
  // Once confirmed, the answer sticks and the user is not asked again.
  if (stopped_) return true;
  ctx_.gui().ProcessPendingMessages();
  if (!shell::SwitchVar(ctx_.session(), "XCANCEL")) return false;
  stopped_ = tables::Ask(ctx_,
                         "Stop the conversion after this table? Converting the data again "
                         "(Conversion > Convert the data only) finishes it later.",
                         false);
  // The flag is cleared whether the answer was yes or no, so a declined Cancel does not ask again
  // at the next table.
  shell::SetPublic(ctx_.session(), "XCANCEL", false);
  return stopped_;
}

void RunProgress::Draw() {
  rt::Session& session = ctx_.session();
  // Before the first StartCompany the run is working on the product-wide tables.
  std::string where = company_.empty() ? std::string("The product's tables")
                                       : "Company " + std::to_string(company_index_) + " of " +
                                             std::to_string(companies_) + ": " + company_;
  if (!table_.empty()) {
    where += ", table " + std::to_string(table_index_) + " of " + std::to_string(table_count_) +
             ": " + table_;
  }
  // EMESS is set even when the dialog variable holds no dialog.
  shell::SetPublic(session, "EMESS", rt::Value(where));
  std::shared_ptr<gui::Dialog> dialog = shell::DialogVar(session, "OKANCEL");
  if (!dialog) return;
  const uint64_t done = records_before_ + records_;
  const auto spent =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_);
  std::string time = "Time " + Duration(spent);
  // The estimate applies the current rate to the records left: 120 s for 600 records is 0.2 s
  // each, and with 3000 in all, 2400 left give 480 s, "0:08:00 left".
  if (done > 0 && total_records_ > done) {
    const double per_record = static_cast<double>(spent.count()) / static_cast<double>(done);
    time += ", about " +
            Duration(std::chrono::seconds(
                static_cast<int64_t>(per_record * static_cast<double>(total_records_ - done)))) +
            " left";
  }
  const gui::Font font = shell::FontVar(session, "OFONTMS12");
  dialog->Say(1.99, kColumn, where, gui::kNavy, shell::FontVar(session, "FNTARIAL"));
  dialog->Say(kRecordsRow, kColumn,
              "Records " + std::to_string(done) + " of " + std::to_string(total_records_) +
                  std::string(kWipe, ' '),
              gui::kNavy, font);
  dialog->Say(kTimeRow, kColumn, time + std::string(kWipe, ' '), gui::kNavy, font);
  ctx_.gui().RefreshDialog(*dialog);
  // Every draw, including those from StartCompany and StartTable, restarts the half-second wait in
  // Records.
  drawn_ = std::chrono::steady_clock::now();
}

// Counts the same tables CheckOldData visits, the root's terms.dbf and each company's *.dbf, from
// their headers only.
uint64_t OldRecordCount(tables::Context& ctx, const std::string& drive,
                        const std::vector<std::string>& companies) {
  std::vector<std::string> patterns = {drive + ":\\ZENTHOR\\terms.dbf"};
  for (const std::string& company : companies) {
    patterns.push_back(drive + ":\\ZENTHOR\\" + company + "\\*.dbf");
  }
  uint64_t records = 0;
  rdd::TableOpenOptions options;
  options.read_only = true;
  for (const std::string& pattern : patterns) {
    Result<std::vector<fs::DirEntry>> entries = ctx.fs().List(pattern);
    if (!entries.ok()) continue;
    // The folder keeps its trailing backslash, so each entry's name is appended directly.
    const std::string folder = pattern.substr(0, pattern.rfind('\\') + 1);
    for (const fs::DirEntry& e : *entries) {
      Result<std::string> host = ctx.fs().Resolve(folder + e.name);
      if (!host.ok()) continue;
      auto table = rdd::Table::Open(ctx.env(), *host, options);
      if (!table.ok()) continue;  // the refill tells about it
      Result<uint32_t> count = (*table)->RecordCount();
      if (count.ok()) records += *count;
    }
  }
  return records;
}

}  // namespace qv::convert
