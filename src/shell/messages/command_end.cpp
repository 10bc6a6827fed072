/*
 * SayDone keeps the summary line in the public XXVDONE and shows it at once. RestoreMessageBar
 * later reads that public back, empties it and shows what it held. CloseNotes closes whichever of
 * OCONTINUE and OKANCEL still holds a dialog.
 */
#include "shell/messages/command_end.h"

#include <string>

#include "shell/messages/session_values.h"

namespace qv::shell {

namespace {

// The summary line waits here between SayDone and the return to the menu.
constexpr std::string_view kDoneLine = "XXVDONE";

}  // namespace

void SayDone(tables::Context& ctx, std::string_view text) {
  SetPublic(ctx.session(), kDoneLine, std::string(text));
  ctx.gui().SetMessageBar(text);
}

void CloseNotes(tables::Context& ctx) {
  rt::Session& session = ctx.session();
  for (std::string_view name : {"OCONTINUE", "OKANCEL"}) {
    if (std::shared_ptr<gui::Dialog> note = DialogVar(session, name)) ctx.gui().CloseDialog(*note);
  }
}

void RestoreMessageBar(tables::Context& ctx) {
  rt::Session& session = ctx.session();
  const std::string done = TextVar(session, kDoneLine);
  // The public is emptied only when it held a line, so the next command's return shows nothing
  // left over from this one.
  if (!done.empty()) SetPublic(session, kDoneLine, std::string());
  ctx.gui().SetMessageBar(done);
}

}  // namespace qv::shell
