#include "convert/finalize.h"

#include "convert/convert_dbf.h"
#include "convert/finalize_pass.h"
#include "platform/runtime/date.h"
#include "tables/table_writes.h"

namespace qv::convert {

namespace {

// The folder names of COMPANIES: each entry's first element (an entry that
// is itself a text counts as the name).
std::vector<std::string> CompanyNames(rt::Session& session) {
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

void Header(tables::Context& ctx, ConversionLog& log, const FinalizeArgs& args) {
  const rt::Clock& clock = ctx.session().clock();
  log.Line("");
  log.Line("=== conversion run " + rt::Dtoc(clock.Today()) + " " + clock.TimeText() + ": " +
           args.drive + ":\\ZENTHOR into " + args.root + " ===");
  log.Line("A run that was interrupted is finished by running the conversion of the data "
           "again (menu row \"Convert the data only\"); the install is not repeated.");
}

}  // namespace

std::string LongFolderName(tables::Context& ctx, const std::string& path) {
  fs::WinFs& fs = ctx.fs();
  Result<std::string> host = fs.Resolve(path);
  if (!host.ok()) return path;
  for (const fs::DriveInfo& drive : fs.Drives()) {
    std::string root = fs.Root(drive.letter);
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (host->compare(0, root.size(), root) != 0) continue;
    if (host->size() > root.size() && (*host)[root.size()] != '/') continue;
    std::string rest = host->substr(root.size());
    for (char& c : rest) {
      if (c == '/') c = '\\';
    }
    if (rest.empty()) rest = "\\";
    return std::string(1, drive.letter) + ":" + rest;
  }
  return path;
}

bool Finalize(tables::Context& ctx, RunState& state, const FinalizeArgs& args) {
  state.log = std::make_unique<ConversionLog>(LogSink(ctx, args.root));
  state.log_name = LongFolderName(ctx, LogName(args.root));
  ConversionLog& log = *state.log;
  Header(ctx, log, args);

  (void)tables::CloseAllReporting(ctx);  // its failure went to the error dialog already
  ConvertDbf(ctx, state, ConvertDbfArgs{args.root, "", args.drive, "terms"});
  std::string root = args.root;
  for (const std::string& company : CompanyNames(ctx.session())) {
    log.Line("company " + company);
    CompanyPass pass{ctx, log, args.drive, root, company, {}};
    RefillCompany(pass, state);
    FixCompany(pass);
    FixItems(pass);
    root = pass.root;
    (void)tables::CloseAllReporting(ctx);  // its failure went to the error dialog already
  }
  log.Line("=== end of run: " + std::to_string(log.tables()) + " table(s), " +
           std::to_string(log.problems()) + " problem(s) ===");
  state.last_problems = log.problems();
  state.last_tables = log.tables();
  state.log.reset();
  return true;
}

}  // namespace qv::convert
