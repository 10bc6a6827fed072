/*
 * Registers the conversion's four session procedures. One RunState is made here and shared through
 * a shared_ptr by CONVERTDBF, FINALIZE and CONVERSION, so a table refilled inside a run uses that
 * run's log and window. CHECKOLD needs no state. ctx is captured by reference and must outlive the
 * registry.
 */
#include <memory>

#include "convert/conversion.h"
#include "convert/conversion_check.h"
#include "convert/convert_dbf.h"
#include "convert/finalize.h"
#include "convert/procedures.h"
#include "platform/runtime/args.h"

namespace qv::convert {

namespace {

using Args = std::span<rt::Value>;

}  // namespace

// CONVERTDBF, FINALIZE, CONVERSION (the three share the run's log state),
// CHECKOLD.
void RegisterConversionProcedures(tables::Context& ctx) {
  auto state = std::make_shared<RunState>();
  rt::ProcedureRegistry& r = ctx.session().procedures();
  r.Register("CONVERTDBF", [&ctx, state](rt::Session&, Args args) -> rt::Value {
    // The four text arguments map in order to root, company, drive and file.
    return ConvertDbf(ctx, *state,
                      ConvertDbfArgs{rt::TextArgAt(args, 0), rt::TextArgAt(args, 1),
                                     rt::TextArgAt(args, 2), rt::TextArgAt(args, 3)});
  });
  r.Register("FINALIZE", [&ctx, state](rt::Session&, Args args) -> rt::Value {
    // Arguments that are left out take the drive and root of a default FinalizeArgs.
    FinalizeArgs defaults;
    return Finalize(ctx, *state,
                    FinalizeArgs{rt::TextArgAt(args, 0, defaults.drive),
                                 rt::TextArgAt(args, 1, defaults.root)});
  });
  r.Register("CONVERSION",
             [&ctx, state](rt::Session&, Args) -> rt::Value { return Conversion(ctx, *state); });
  r.Register("CHECKOLD", [&ctx](rt::Session&, Args) -> rt::Value { return CheckOld(ctx); });
}

}  // namespace qv::convert
