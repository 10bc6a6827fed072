/*
 * Runs the conversion from start to end: it opens the log in the new root, converts the shared
 * terms table, then takes each company of COMPANIES in order through refill, fixes, index bag
 * rows, bags and verification. At the end it lists the converted companies and writes a summary.
 * RunState carries the notes gathered before the log existed, the recorded start time, a pointer
 * to the progress object (set only while the companies are processed) and the last RunSummary. A
 * stop request is honoured between companies or inside a company's refill; that company and the
 * ones after it are neither counted nor listed.
 */
#include "convert/finalize.h"

#include <utility>

#include "convert/conversion_progress.h"
#include "convert/convert_dbf.h"
#include "convert/finalize_pass.h"
#include "platform/runtime/date.h"
#include "shell/messages/cancel.h"
#include "shell/startup/main_proc.h"
#include "tables/table_writes.h"

namespace qv::convert {

namespace {

// Today's date as rt::Dtoc formats it, then a blank, then the clock's time text.
std::string Now(tables::Context& ctx) {
  const rt::Clock& clock = ctx.session().clock();
  return rt::Dtoc(clock.Today()) + " " + clock.TimeText();
}

void Header(ConversionLog& log, const FinalizeArgs& args, const std::string& started,
            const std::string& root) {
  log.Line("");
  log.Line("=== conversion run " + started + ": " + args.drive + ":\\ZENTHOR into " + root +
           " ===");
  log.Line(
      "A run that was interrupted is finished by running the conversion of the data "
      "again (menu row \"Convert the data only\" of the setup started in " +
      root + "); the install is not repeated.");
}

}  // namespace

// Returns an empty list when COMPANIES is missing or is not an array. Entries that are neither a
// text nor an array whose first element is a text are skipped without a note.
std::vector<std::string> CompanyFolders(rt::Session& session) {
  std::vector<std::string> names;
  const rt::Value* companies = session.Find("COMPANIES");
  if (companies == nullptr || !companies->IsArray()) return names;
  for (const rt::Value& entry : companies->array()->items) {
    if (entry.IsString()) {
      names.push_back(entry.str());
    } else if (entry.IsArray() && !entry.array()->items.empty() &&
               entry.array()->items[0].IsString()) {
      names.push_back(entry.array()->items[0].str());
    }
  }
  return names;
}

// Resolves the path to a host path, then looks for the first drive whose root is a prefix of it
// ending at a '/' boundary. The remainder, with '/' turned into '\', follows the drive letter and
// a colon. Example: root "/x/c/" and host "/x/c/Data/Sub" give the letter, then ":\Data\Sub".
std::string LongFolderName(tables::Context& ctx, const std::string& path) {
  fs::WinFs& fs = ctx.fs();
  Result<std::string> host = fs.Resolve(path);
  if (!host.ok()) return path;
  for (const fs::DriveInfo& drive : fs.Drives()) {
    std::string root = fs.Root(drive.letter);
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (host->compare(0, root.size(), root) != 0) continue;
    // This boundary check stops root "/x/c" from matching a host path such as "/x/cd/Data".
    if (host->size() > root.size() && (*host)[root.size()] != '/') continue;
    std::string rest = host->substr(root.size());
    for (char& c : rest) {
      if (c == '/') c = '\\';
    }
    // A host path equal to the drive root maps to that drive's root, "X:\".
    if (rest.empty()) rest = "\\";
    return std::string(1, drive.letter) + ":" + rest;
  }
  return path;
}

// Everything the run leaves on screen goes: the progress note, the notes on
// the message bar, a company's title.
void ClearScreen(tables::Context& ctx) {
  // Detaching the note log ends the routing of diagnostic notes into the conversion log that
  // Finalize set up.
  ctx.set_note_log(nullptr);
  shell::ClearIt(ctx);
  ctx.gui().SetMessageBar("");
  ctx.gui().SetWindowTitle(shell::kMainTitle);
}

bool Finalize(tables::Context& ctx, RunState& state, const FinalizeArgs& args) {
  // Uses the start time recorded earlier in state when there is one. It is cleared so that a later
  // run records its own.
  const std::string started = state.run_started.empty() ? Now(ctx) : state.run_started;
  state.run_started.clear();
  const std::string long_root = LongFolderName(ctx, args.root);
  // The log has to exist before any note is routed to it. Notes collected in state before this
  // point are written first, and std::exchange leaves state.notes empty.
  state.log = std::make_unique<ConversionLog>(LogSink(ctx, args.root));
  state.log_name = LongFolderName(ctx, LogName(args.root));
  ConversionLog& log = *state.log;
  Header(log, args, started, long_root);
  const auto note = [&log](std::string_view text) { log.Line("  note: " + std::string(text)); };
  for (const std::string& early : std::exchange(state.notes, {})) note(early);
  ctx.set_note_log(note);

  // Tables left open before the run are closed before anything is converted.
  if (!tables::CloseAllReporting(ctx)) log.Problem("a table left open could not be written");
  const std::vector<std::string> companies = CompanyFolders(ctx.session());
  // progress is a local, so state.progress points to it only until it is reset to nullptr after
  // the loop.
  RunProgress progress(ctx, static_cast<uint32_t>(companies.size()),
                       OldRecordCount(ctx, args.drive, companies));
  state.progress = &progress;
  progress.StartTable("terms", 1, 1);
  // terms is converted once for the whole product, before any company.
  ConvertDbf(ctx, state, ConvertDbfArgs{args.root, "", args.drive, "terms"});
  // A company pass may change root; it is copied back from pass.root so the next company uses the
  // changed value.
  std::string root = args.root;
  uint32_t done = 0;
  std::string stopped;
  for (const std::string& company : companies) {
    if (progress.Stopping()) {
      stopped = "before company " + company;
      break;
    }
    progress.StartCompany(company);
    log.Line("company " + company);
    CompanyPass pass{ctx, log, args.drive, root, company, {}, {}};
    RefillCompany(pass, state);
    root = pass.root;
    // A refill that stopped skips the fixes, bags and verification of this company, and the
    // company is not counted in done.
    if (!pass.stopped_at.empty()) {
      stopped = "in company " + company + " before " + pass.stopped_at;
      break;
    }
    // Order matters here: the fixes change records before the dictionary rows are read, the bags
    // are built from the fixed records, and verification gets the same rows.
    FixCompany(pass);
    FixItems(pass);
    const std::vector<BagRow> rows = CompanyBagRows(pass);
    BuildCompanyBags(pass, rows);
    VerifyCompany(pass, rows);
    ++done;
    if (!tables::CloseAllReporting(ctx))
      log.Problem("a table of " + company + " could not be written");
  }
  state.progress = nullptr;
  if (!tables::CloseAllReporting(ctx)) log.Problem("a table could not be written");
  // Converted companies are the first done entries, because the loop only ever leaves early
  // through a break.
  std::vector<std::string> converted(companies.begin(), companies.begin() + done);
  ListCompanies(ctx, log, args.drive, long_root, converted);
  if (!stopped.empty()) {
    log.Line("=== stopped by the user " + stopped +
             "; converting the data again (menu row \"Convert the data only\" of the setup "
             "started in " +
             long_root + ") finishes the conversion ===");
  }
  log.Line("=== end of run " + Now(ctx) + ": " + std::to_string(done) + " company(ies), " +
           std::to_string(log.tables()) + " table(s), " + std::to_string(log.records()) +
           " record(s), " + std::to_string(log.problems()) + " problem(s) ===");
  // The summary is kept in state after the log is released. Finalize returns true whether or not
  // the run was stopped or had problems.
  state.last = RunSummary{done, log.tables(), log.records(), log.problems(), !stopped.empty()};
  state.log.reset();
  ClearScreen(ctx);
  return true;
}

}  // namespace qv::convert
