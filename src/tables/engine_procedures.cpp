// The table engine's routines that the product and its data call by name.
// ALIAS, SELECT and USED are also expression built-ins; both ways give the
// same answers (work_area_functions.h), as ui's work-area keeper reaches
// them through the registry.
#include "platform/runtime/text.h"
#include "platform/xbase/work_area_functions.h"
#include "tables/detail/args.h"
#include "tables/procedures.h"
#include "tables/table_writes.h"

namespace qv::tables {

using detail::Arg;
using detail::Args;
using detail::NumArg;
using rt::Value;

namespace {

// The area a routine's first argument names: a number, an alias, or the
// current one (NIL).
int AreaArg(rdd::Workspace& ws, Args args) {
  const Value& v = Arg(args, 0);
  if (v.IsNumber()) return static_cast<int>(v.num());
  if (v.IsString()) return ws.AreaOf(rt::AllTrim(v.str()));
  return ws.current();
}

// Runs op on the current area when there is one; true when it was there.
template <typename Op>
Value OnArea(Context& ctx, Op op) {
  rdd::WorkArea* area = ctx.workspace().Area();
  if (area == nullptr) return false;
  return op(*area);
}

void RegisterSelection(Context& ctx, rt::ProcedureRegistry& r) {
  rdd::Workspace& ws = ctx.workspace();
  xb::TableAccess* tables = ctx.host().tables;
  r.Register("ALIAS", [tables](rt::Session&, Args args) -> Value {
    return Value(xb::AliasOf(tables, Arg(args, 0)));
  });
  r.Register("SELECT", [tables](rt::Session&, Args args) -> Value {
    return Value::Int(xb::AreaNumberOf(tables, Arg(args, 0)));
  });
  r.Register("DBSELECTAREA", [&ws](rt::Session&, Args args) -> Value {
    const int area = AreaArg(ws, args);
    if (area > 0 || Arg(args, 0).IsNumber()) (void)ws.SelectArea(area);
    return Value();
  });
  r.Register("USED", [tables](rt::Session&, Args) -> Value { return xb::UsedNow(tables); });
  r.Register("DBCLOSEAREA", [&ctx](rt::Session&, Args) -> Value {
    (void)CloseAreaReporting(ctx);
    return Value();
  });
  r.Register("DBCLOSEALL", [&ctx](rt::Session&, Args) -> Value {
    (void)CloseAllReporting(ctx);
    return Value();
  });
  r.Register("DBCOMMITALL", [&ctx](rt::Session&, Args) -> Value {
    (void)CommitAllReporting(ctx);
    return Value();
  });
}

void RegisterMoves(Context& ctx, rt::ProcedureRegistry& r) {
  r.Register("DBGOTOP", [&ctx](rt::Session&, Args) -> Value {
    return OnArea(ctx, [](rdd::WorkArea& a) { return a.GoTop().ok(); });
  });
  r.Register("DBGOBOTTOM", [&ctx](rt::Session&, Args) -> Value {
    return OnArea(ctx, [](rdd::WorkArea& a) { return a.GoBottom().ok(); });
  });
  r.Register("DBGOTO", [&ctx](rt::Session&, Args args) -> Value {
    const double n = NumArg(args, 0, 0);
    return OnArea(
        ctx, [n](rdd::WorkArea& a) { return a.GoTo(n < 0 ? 0 : static_cast<uint32_t>(n)).ok(); });
  });
  r.Register("DBSKIP", [&ctx](rt::Session&, Args args) -> Value {
    const double n = NumArg(args, 0, 1);
    return OnArea(ctx, [n](rdd::WorkArea& a) { return a.Skip(static_cast<int64_t>(n)).ok(); });
  });
}

void RegisterLocks(Context& ctx, rt::ProcedureRegistry& r) {
  r.Register("FLOCK", [&ctx](rt::Session&, Args) -> Value {
    return OnArea(ctx, [](rdd::WorkArea& a) {
      Result<bool> got = a.FLock();
      return got.ok() && *got;
    });
  });
  r.Register("RLOCK", [&ctx](rt::Session&, Args) -> Value {
    return OnArea(ctx, [](rdd::WorkArea& a) {
      Result<bool> got = a.RLock();
      return got.ok() && *got;
    });
  });
  r.Register("DBUNLOCK", [&ctx](rt::Session&, Args) -> Value {
    return ctx.workspace().Area() != nullptr && UnlockReporting(ctx);
  });
  r.Register("DBFILTER", [&ctx](rt::Session&, Args) -> Value {
    rdd::WorkArea* area = ctx.workspace().Area();
    return Value(area ? area->FilterText() : std::string());
  });
}

}  // namespace

void RegisterEngineProcedures(Context& ctx) {
  rt::ProcedureRegistry& r = ctx.session().procedures();
  RegisterSelection(ctx, r);
  RegisterMoves(ctx, r);
  RegisterLocks(ctx, r);
}

}  // namespace qv::tables
