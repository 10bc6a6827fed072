/*
 * Binds the opening routines to their names in the session's procedure registry, and gathers the
 * four registration parts behind one entry point. Each lambda holds ctx by reference and ignores
 * the Session the registry passes in. It reads the caller's argument list into the typed arguments
 * its routine takes, so a call by name reaches the Context that was current at registration.
 */
#include "tables/procedures.h"

#include "tables/detail/args.h"
#include "tables/lock_report.h"
#include "tables/standard_tables.h"
#include "tables/usit.h"
#include "tables/work_area_state.h"

namespace qv::tables {

using detail::Arg;
using detail::Args;
using rt::TextArgAt;
using rt::Value;

void RegisterTableProcedures(Context& ctx) {
  RegisterOpeningProcedures(ctx);
  RegisterLockProcedures(ctx);
  RegisterUtilityProcedures(ctx);
  RegisterEngineProcedures(ctx);
}

void RegisterOpeningProcedures(Context& ctx) {
  rt::ProcedureRegistry& r = ctx.session().procedures();
  r.Register("USIT", [&ctx](rt::Session&, Args args) -> Value {
    // Arguments past the second go to Usit as a span. With two or fewer, that span is empty and
    // subspan(2) is not taken.
    const std::span<const Value> further =
        args.size() > 2 ? std::span<const Value>(args.subspan(2)) : std::span<const Value>();
    // Position 0 is read as text and position 1 is passed on as a Value, whatever its type.
    return Usit(ctx, TextArgAt(args, 0), Arg(args, 1), further);
  });
  r.Register("USIT_ERR",
             [&ctx](rt::Session&, Args args) -> Value { return UsitErr(ctx, TextArgAt(args, 0)); });
  r.Register("SELECTIT", [&ctx](rt::Session&, Args args) -> Value {
    return SelectIt(ctx, TextArgAt(args, 0));
  });
  r.Register("CLOSEXCEPT", [&ctx](rt::Session&, Args args) -> Value {
    return CloseExcept(ctx, TextArgAt(args, 0));
  });
  // ALWAYS, SCRSAVE and SCRRESTORE ignore any arguments they are given.
  r.Register("ALWAYS", [&ctx](rt::Session&, Args) -> Value { return Always(ctx); });
  r.Register("CHKFILE",
             [&ctx](rt::Session&, Args args) -> Value { return ChkFile(ctx, TextArgAt(args, 0)); });
  r.Register("SCRSAVE", [&ctx](rt::Session&, Args) -> Value { return ScrSave(ctx); });
  r.Register("SCRRESTORE", [&ctx](rt::Session&, Args) -> Value { return ScrRestore(ctx); });
}

}  // namespace qv::tables
