/*
 * NormalDown opens a NORMAL_DOWN frame and runs NormalDownInFrame, which releases the lock marker
 * and zeroes the exit code. AskExitNow asks through Msg in mode T and, on Y, shuts down and throws
 * QuitRequest. About shows message 238 in mode F.
 */
#include "shell/messages/exit.h"

#include "shell/messages/about_message.h"
#include "shell/messages/msg.h"
#include "shell/messages/session_values.h"

namespace qv::shell {

namespace {

constexpr int64_t kExitMessage = 234;

}  // namespace

void NormalDownInFrame(tables::Context& ctx) {
  rt::Session& session = ctx.session();
  // Declaring RESOURCE private in this frame lets UNLOCKIT read this value while the caller's
  // RESOURCE is left as it was.
  session.DeclarePrivate("RESOURCE", "000" + tables::TermNo(session));
  rt::Call(session, "UNLOCKIT", {});
  session.settings().exit_code = 0;
}

void NormalDown(tables::Context& ctx) {
  rt::FrameGuard frame(ctx.session(), "NORMAL_DOWN");
  NormalDownInFrame(ctx);
}

void AskExitNow(tables::Context& ctx) {
  MsgArgs args;
  args.number = rt::Value::Int(kExitMessage);
  args.text = "Exit ZENTHOR Now. Y/N";
  // No question letter is passed, so QUE becomes " " and No is the default button.
  args.mode = "T";
  const rt::Value answer = Msg(ctx, args);
  // Any answer but the string "Y", such as N or NIL, returns here with nothing changed.
  if (!answer.IsString() || answer.str() != "Y") return;
  NormalDown(ctx);
  throw rt::QuitRequest{ctx.session().settings().exit_code};
}

bool About(tables::Context& ctx) {
  MsgArgs args;
  args.number = rt::Value::Int(kAboutMessage);
  args.text = "A nice picture of TEAM ZENTHOR will be shown";
  args.mode = "F";
  Msg(ctx, args);
  return true;
}

}  // namespace qv::shell
