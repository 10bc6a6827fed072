#include "convert/conversion.h"

#include "convert/conversion_check.h"
#include "convert/finalize.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"
#include "shell/messages/session_values.h"
#include "tables/notices.h"
#include "tables/session_state.h"

namespace qv::convert {

namespace {

std::string Trimmed(const std::string& text) { return std::string(rt::AllTrim(text)); }

std::string WithBackslash(std::string folder) {
  folder = Trimmed(folder);
  if (folder.empty() || folder[0] != '\\') folder = "\\" + folder;
  return folder;
}

// Mode "C" keeps the destination it finds; without one it gets the folder
// the conversion documents.
void PresetDestination(rt::Session& session) {
  if (session.Find("DEST_DRIVE") == nullptr) shell::SetPublic(session, "DEST_DRIVE", "C");
  if (session.Find("DEST_DIR") == nullptr) shell::SetPublic(session, "DEST_DIR", "\\Quorvanta");
}

std::string PresetFolder(rt::Session& session) {
  return tables::TextVar(session, "DEST_DRIVE").substr(0, 1) + ":" +
         WithBackslash(tables::TextVar(session, "DEST_DIR"));
}

// The install says where it put the product in SAVE_DRIVE and SAVE_DIR.
std::string InstalledFolder(rt::Session& session) {
  return Trimmed(tables::TextVar(session, "SAVE_DRIVE")).substr(0, 1) + ":" +
         WithBackslash(tables::TextVar(session, "SAVE_DIR"));
}

bool Installed(tables::Context& ctx, const std::string& folder) {
  return ctx.fs().Exists(folder + "\\exe\\a.exe");
}

bool SameFolder(tables::Context& ctx, const std::string& a, const std::string& b) {
  Result<std::string> ha = ctx.fs().Resolve(a);
  Result<std::string> hb = ctx.fs().Resolve(b);
  return ha.ok() && hb.ok() && *ha == *hb;
}

// MSC for each old company whose folder in the new data root holds no
// company table yet (the install makes the folder 1.co, but none of its
// tables).
void SetUpCompanies(tables::Context& ctx, const std::string& root) {
  rt::Session& session = ctx.session();
  for (const std::string& folder : CompanyFolders(session)) {
    if (ctx.fs().Exists(root + "\\" + folder + "\\company.dbf")) continue;
    std::string code = folder;
    const size_t dot = code.rfind('.');
    if (dot != std::string::npos) code.resize(dot);
    // Paths below are resolved from root in full; this only sets the current one.
    (void)ctx.fs().ChangeDir(root);
    shell::SetPublic(session, "ID", rt::Value(code));
    shell::SetPublic(session, "XXVDATE", rt::Value(session.clock().Today()));
    rt::Call(session, "MSC", {});
  }
}

// The check of the old data, the run's first step: on sound data it asks
// nothing; damaged files or too little space are told and asked about
// (default No: an unattended run does not go on with them).
bool OldDataFit(tables::Context& ctx) {
  rt::Session& session = ctx.session();
  const std::string drive = tables::TextVar(session, "DEST_DRIVE").substr(0, 1);
  const OldDataCheck check =
      CheckOldData(ctx, OldDataPlace{"C", MediaTemplates(ctx), drive.empty() ? 'C' : drive[0]},
                   CompanyFolders(session));
  if (check.damaged.empty() && !check.short_of_space()) return true;
  std::vector<std::string> lines = check.Lines();
  lines.push_back("Convert anyway? (A damaged table keeps what can be read of it.)");
  return tables::Ask(ctx, LinesText(lines), false);
}

// The run's one box: what was converted, and either that everything was
// verified or how many problems the log lists.
void Summary(tables::Context& ctx, const RunState& state) {
  const RunSummary& run = state.last;
  const std::string what = std::to_string(run.companies) + " company(ies), " +
                           std::to_string(run.tables) + " table(s) and " +
                           std::to_string(run.records) + " record(s) converted.";
  std::string second;
  if (run.cancelled) {
    // The menu row works on the installation the setup is started in.
    const std::string root = state.log_name.substr(0, state.log_name.rfind('\\'));
    second = "Stopped before its end: start the setup in " + root +
             " and choose Conversion > Convert the data only to finish it (the conversion log " +
             state.log_name + " says where it stopped).";
  } else if (run.problems == 0) {
    second = "Every table and index was verified.";
  } else {
    second = std::to_string(run.problems) + " problem(s): the conversion log " + state.log_name +
             " lists them.";
  }
  tables::Inform(ctx, what + "\r\n" + second);
}

}  // namespace

bool Conversion(tables::Context& ctx, RunState& state) {
  rt::Session& session = ctx.session();
  const rt::Clock& clock = session.clock();
  const std::string started = rt::Dtoc(clock.Today()) + " " + clock.TimeText();
  const rt::Value protocol = rt::Call(session, "PROTOCOL", {});
  if (!protocol.IsLogical() || !protocol.logical()) return false;

  PresetDestination(session);
  if (!OldDataFit(ctx)) return false;
  const std::string preset = PresetFolder(session);
  const bool loaded_before = Installed(ctx, preset);
  // Only this install may say where it put the product: a refusal leaves
  // these empty, and what an earlier install left must not pass for it.
  shell::SetPublic(session, "SAVE_DRIVE", "");
  shell::SetPublic(session, "SAVE_DIR", "");
  const rt::Value install = rt::Call(session, "INSTALL_S", {});
  const std::string root = InstalledFolder(session);
  const bool completed = install.IsLogical() && install.logical() && Installed(ctx, root) &&
                         !(loaded_before && SameFolder(ctx, root, preset));
  if (!completed) return false;

  state.notes.clear();
  ctx.set_note_log([&state](std::string_view note) { state.notes.emplace_back(note); });
  SetUpCompanies(ctx, root);
  state.run_started = started;
  Finalize(ctx, state, FinalizeArgs{"C", root});
  Summary(ctx, state);
  return true;
}

}  // namespace qv::convert
