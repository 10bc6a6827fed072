/*
 * RegisterMessageProcedures binds each script-callable name to its C++ routine through a lambda
 * that holds ctx by reference, so the context must outlive the session's procedure registry.
 * Routines with no result return a NIL Value to the script.
 */
#include "shell/messages/procedures.h"

#include "platform/runtime/args.h"
#include "shell/messages/cancel.h"
#include "shell/messages/exit.h"
#include "shell/messages/msg.h"
#include "shell/messages/msg_dialogs.h"
#include "shell/messages/session_values.h"

namespace qv::shell {

using rt::Session;
using rt::Value;

namespace {

using Args = std::span<Value>;

}  // namespace

void RegisterMessageProcedures(tables::Context& ctx) {
  // MSGCONT is registered up front; NewProgressDialog registers it too when Msg() is reached
  // without this call.
  RegisterProgressTemplate(ctx.gui().templates());
  rt::ProcedureRegistry& registry = ctx.session().procedures();
  // MsgInFrame is used rather than Msg because the registry call already supplies the frame that
  // BindParameters fills.
  registry.Register("MSG", [&ctx](Session&, Args args) { return MsgInFrame(ctx, args); });
  registry.Register("SOON", [&ctx](Session&, Args args) {
    Soon(ctx, ArgAt(args, 0));
    return Value();
  });
  registry.Register("CANCELIT", [&ctx](Session&, Args args) -> Value {
    return CancelIt(ctx, rt::TextArgAt(args, 0));
  });
  registry.Register("CANCEL_NOW", [&ctx](Session&, Args args) {
    return CancelNow(ctx, ArgAt(args, 0), ArgAt(args, 1));
  });
  registry.Register("FCANCEL", [&ctx](Session&, Args) -> Value { return FCancel(ctx); });
  registry.Register("CLEARIT", [&ctx](Session&, Args) -> Value { return ClearIt(ctx); });
  registry.Register("ERRMSG", [&ctx](Session&, Args args) -> Value {
    return ErrMsg(ctx, ArgAt(args, 0), ArgAt(args, 1));
  });
  // A No answer returns NIL here, while Yes throws QuitRequest, which this lambda lets pass.
  registry.Register("CANCELNOW", [&ctx](Session&, Args) {
    AskExitNow(ctx);
    return Value();
  });
  // As with MSG, the registry supplies NORMAL_DOWN's frame, so the in-frame variant avoids opening
  // a second one.
  registry.Register("NORMAL_DOWN", [&ctx](Session&, Args) {
    NormalDownInFrame(ctx);
    return Value();
  });
  registry.Register("ABOUT", [&ctx](Session&, Args) -> Value { return About(ctx); });
}

}  // namespace qv::shell
