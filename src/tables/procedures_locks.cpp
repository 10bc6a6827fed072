// Registration of the lock, seek and state-test routines.
#include "tables/detail/args.h"
#include "tables/procedures.h"
#include "tables/record_locks.h"
#include "tables/seek.h"
#include "tables/semaphores.h"
#include "tables/state_tests.h"

namespace qv::tables {

using detail::Arg;
using detail::Args;
using rt::TextArgAt;
using rt::Value;

// Every lambda keeps ctx by reference and works on ctx.session(), not on the Session argument.
// Each routine's bool result becomes the returned Value.
void RegisterLockProcedures(Context& ctx) {
  rt::ProcedureRegistry& r = ctx.session().procedures();
  // The five lock routines take no arguments; anything passed is ignored.
  r.Register("LOCKIT", [&ctx](rt::Session&, Args) -> Value { return LockIt(ctx); });
  r.Register("LOCKITA", [&ctx](rt::Session&, Args) -> Value { return LockItA(ctx); });
  r.Register("UNLOCKIT", [&ctx](rt::Session&, Args) -> Value { return UnlockIt(ctx); });
  r.Register("RLOCKIT", [&ctx](rt::Session&, Args) -> Value { return RLockIt(ctx); });
  r.Register("RUNLOCKIT", [&ctx](rt::Session&, Args) -> Value { return RUnlockIt(ctx); });
  // SEEKIT and SOFTSEEKIT read the same three positions: the first and third pass through as
  // Values, and the second is read as text. They differ only in the routine they call.
  r.Register("SEEKIT", [&ctx](rt::Session&, Args args) -> Value {
    return SeekIt(ctx, Arg(args, 0), TextArgAt(args, 1), Arg(args, 2));
  });
  r.Register("SOFTSEEKIT", [&ctx](rt::Session&, Args args) -> Value {
    return SoftSeekIt(ctx, Arg(args, 0), TextArgAt(args, 1), Arg(args, 2));
  });
  // IS_EXCL and IS_DOC take nothing, IS_UPDATE and IS_GLOBAL read one text, and IS_FREE reads two
  // texts in order.
  r.Register("IS_EXCL", [&ctx](rt::Session&, Args) -> Value { return IsExcl(ctx); });
  r.Register("IS_UPDATE", [&ctx](rt::Session&, Args args) -> Value {
    return IsUpdate(ctx, TextArgAt(args, 0));
  });
  r.Register("IS_DOC", [&ctx](rt::Session&, Args) -> Value { return IsDoc(ctx); });
  r.Register("IS_GLOBAL", [&ctx](rt::Session&, Args args) -> Value {
    return IsGlobal(ctx, TextArgAt(args, 0));
  });
  r.Register("IS_FREE", [&ctx](rt::Session&, Args args) -> Value {
    return IsFree(ctx, TextArgAt(args, 0), TextArgAt(args, 1));
  });
}

}  // namespace qv::tables
