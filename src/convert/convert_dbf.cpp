/*
 * Refills one table for CONVERTDBF. It builds the old and new paths, then uses the run's window
 * and log when a run is open. Otherwise it shows a progress note, draws its own record counter and
 * keeps a log of its own in root\convert.log. ConvertTable does the refill, with callbacks for the
 * counter, for damage and for failed writes. Every outcome, a skip included, ends as one report in
 * the log.
 */
#include "convert/convert_dbf.h"

#include "convert/conversion_progress.h"
#include "platform/runtime/number.h"
#include "shell/messages/session_values.h"
#include "tables/notices.h"
#include "tables/table_writes.h"

namespace qv::convert {

namespace {

constexpr double kCounterRow = 3;
constexpr double kCounterColumn = 10;
constexpr int kCounterWidth = 6;

void DrawCounter(tables::Context& ctx, uint32_t recno, uint32_t count) {
  rt::Session& session = ctx.session();
  std::shared_ptr<gui::Dialog> dialog = shell::DialogVar(session, "OCONTINUE");
  if (!dialog) return;
  // Both numbers are formatted six wide, as "Record:" + recno + "/" + count.
  const std::string text =
      "Record:" + rt::Str(recno, kCounterWidth, 0) + "/" + rt::Str(count, kCounterWidth, 0);
  dialog->Say(kCounterRow, kCounterColumn, text, gui::kNavy, shell::FontVar(session, "OFONTMS12"));
}

// The run-time error dialog for a source that fails part-way; true: Retry.
bool AskAboutDamage(tables::Context& ctx, const std::string& source, const Status& status) {
  rt::ErrorInfo info;
  // The dialog's description and code are chosen only by whether the status is corruption.
  info.description = status.IsCorruption() ? "Corruption" : "Read error";
  info.operation = source;
  info.subsystem = "DBFCDX";
  info.gen_code = status.IsCorruption() ? 32 : 18;
  // Retry and Default are both offered; only Retry returns true.
  info.can_retry = true;
  info.can_default = true;
  return rt::RaiseOrQuit(ctx.session(), info) == rt::ErrorChoice::kRetry;
}

// The run-time error dialog for a write of the new table that failed (a
// full disk): it names the new table, not the old one. True: Retry.
bool AskAboutWrite(tables::Context& ctx, const std::string& target) {
  rt::ErrorInfo info = tables::WriteError(target);
  info.can_retry = true;
  info.can_default = true;
  return rt::RaiseOrQuit(ctx.session(), info) == rt::ErrorChoice::kRetry;
}

void ShowTarget(tables::Context& ctx, const std::string& target) {
  tables::ProgressNote(ctx, target);
}

}  // namespace

std::string LogName(const std::string& root) { return root + "\\convert.log"; }

ConversionLog::Sink LogSink(tables::Context& ctx, const std::string& root) {
  Result<std::string> host = ctx.fs().Resolve(LogName(root));
  // A log path that does not resolve gives a sink that discards every line, and the refill still
  // runs.
  if (!host.ok()) return [](std::string_view) {};
  return AppendToFile(ctx.env(), *host);
}

bool ConvertDbf(tables::Context& ctx, RunState& state, const ConvertDbfArgs& args) {
  // company carries its own trailing backslash: root "c:\QUORVA~1", company "1.co\" and file
  // "GLM.DBF" give "c:\QUORVA~1\1.co\GLM.DBF", and drive "C" gives the source
  // "C:\ZENTHOR\1.co\GLM.DBF".
  const std::string target = args.root + "\\" + args.company + args.file;
  const std::string source = args.drive + ":\\ZENTHOR\\" + args.company + args.file;
  RunProgress* progress = state.progress;
  if (progress == nullptr) ShowTarget(ctx, target);

  std::unique_ptr<ConversionLog> own_log;
  ConversionLog* log = state.log.get();
  if (log == nullptr) {
    // The table's own log lasts only for this call and opens with a line giving the date and time.
    own_log = std::make_unique<ConversionLog>(LogSink(ctx, args.root));
    own_log->Line("one table, " + rt::Dtoc(ctx.session().clock().Today()) + " " +
                  ctx.session().clock().TimeText());
    log = own_log.get();
  }

  rdd::Workspace& ws = ctx.workspace();
  Result<std::string> source_host = ws.Resolve(source);
  Result<std::string> target_host = ws.Resolve(target);
  TableReport report;
  if (!source_host.ok() || !target_host.ok()) {
    report.source = source;
    report.target = target;
    // When both paths fail, the source's status is the reason that gets reported.
    report.skip_reason = (source_host.ok() ? target_host : source_host).status().ToString();
  } else {
    ConvertOptions options;
    options.dates = ctx.session().settings().dates;
    options.seed = SeedFor(args.file);
    options.counter = [&ctx, progress](uint32_t recno, uint32_t count) {
      if (progress != nullptr) {
        // The counter gives the record about to be read, so one less is the number done.
        progress->Records(recno - 1);
      } else {
        DrawCounter(ctx, recno, count);
      }
    };
    // source and target are captured by reference; both outlive ConvertTable, which is the only
    // code that calls these callbacks.
    options.on_damage = [&ctx, &source](const Status& status) {
      return AskAboutDamage(ctx, source, status);
    };
    options.on_write_failure = [&ctx, &target](const Status&) {
      return AskAboutWrite(ctx, target);
    };
    report = ConvertTable(ws, *source_host, *target_host, options, source, target);
    // The counter comes every hundred records: the table's whole count is
    // done, so that the run's total and its estimate include the rest.
    if (progress != nullptr) progress->Records(report.read);
  }
  log->Table(report);
  // The result is true for every outcome, skips included; what happened is reported only in the
  // log.
  return true;
}

}  // namespace qv::convert
