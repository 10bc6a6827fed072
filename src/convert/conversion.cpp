#include "convert/conversion.h"

#include "convert/finalize.h"
#include "platform/runtime/text.h"
#include "shell/messages/msg.h"
#include "shell/messages/session_values.h"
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

std::vector<std::string> OldCompanies(rt::Session& session) {
  std::vector<std::string> names;
  const rt::Value* companies = session.Find("COMPANIES");
  if (companies == nullptr || !companies->IsArray()) return names;
  for (const rt::Value& entry : companies->array()->items) {
    if (entry.IsArray() && !entry.array()->items.empty() && entry.array()->items[0].IsString()) {
      names.push_back(entry.array()->items[0].str());
    }
  }
  return names;
}

// MSC for each old company whose folder in the new data root holds no
// company table yet (the install makes the folder 1.co, but none of its
// tables).
void SetUpCompanies(tables::Context& ctx, const std::string& root) {
  rt::Session& session = ctx.session();
  for (const std::string& folder : OldCompanies(session)) {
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

void Summary(tables::Context& ctx, const RunState& state) {
  if (state.last_problems == 0) return;
  shell::MsgArgs msg;
  msg.text = "The conversion finished with " + std::to_string(state.last_problems) +
             " problem(s) in " + std::to_string(state.last_tables) +
             " table(s).\r\nThe conversion log " + state.log_name + " lists them.";
  msg.mode = "F";
  shell::Msg(ctx, msg);
}

}  // namespace

bool Conversion(tables::Context& ctx, RunState& state) {
  rt::Session& session = ctx.session();
  const rt::Value protocol = rt::Call(session, "PROTOCOL", {});
  if (!protocol.IsLogical() || !protocol.logical()) return false;

  PresetDestination(session);
  const std::string preset = PresetFolder(session);
  const bool loaded_before = Installed(ctx, preset);
  const rt::Value install = rt::Call(session, "INSTALL_S", {});
  const std::string root = InstalledFolder(session);
  const bool completed = install.IsLogical() && install.logical() && Installed(ctx, root) &&
                         !(loaded_before && SameFolder(ctx, root, preset));
  if (!completed) return false;

  SetUpCompanies(ctx, root);
  Finalize(ctx, state, FinalizeArgs{"C", root});
  Summary(ctx, state);
  return true;
}

}  // namespace qv::convert
