/*
 * Registers the print and dictionary routines in the session's procedure registry, each as a
 * lambda that turns its arguments into the C++ call. The lambdas copy shared pointers to one
 * PrintJobs and one ProtocolPage. That way PRINTSTOP ends what PRINTINIT or PRINTSTRU began, and
 * PROTLINE continues PROTOCOL's line count.
 */
#include "print/procedures.h"

#include <memory>

#include "platform/runtime/procedures.h"
#include "print/data_dict.h"
#include "print/print_jobs.h"
#include "print/protocol.h"
#include "print/structure_report.h"

namespace qv::print {

void RegisterPrintProcedures(tables::Context& ctx) {
  rt::ProcedureRegistry& r = ctx.session().procedures();
  // The job begun last and the protocol's page outlive each call.
  auto jobs = std::make_shared<PrintJobs>();
  auto protocol = std::make_shared<ProtocolPage>();
  using Args = std::span<rt::Value>;
  r.Register("PROTOCOL", [&ctx, jobs, protocol](rt::Session&, Args) -> rt::Value {
    return Protocol(ctx, *jobs, *protocol);
  });
  r.Register("PROTLINE", [&ctx, protocol](rt::Session&, Args args) -> rt::Value {
    const rt::Value& text = rt::ArgAt(args, 0);
    // A missing or non-string argument prints an empty line, and the line count still advances.
    return ProtLine(ctx, *protocol, text.IsString() ? text.str() : std::string());
  });
  r.Register("PRINTINIT", [&ctx, jobs](rt::Session&, Args args) -> rt::Value {
    const rt::Value& title = rt::ArgAt(args, 0);
    return PrintInit(ctx, *jobs, title.IsString() ? title.str() : std::string("Print"));
  });
  r.Register("PRINTSTOP",
             [&ctx, jobs](rt::Session&, Args) -> rt::Value { return PrintStop(ctx, *jobs); });
  r.Register("BUILDDATADICT", [&ctx](rt::Session&, Args) -> rt::Value {
    // The caller gets true whatever the rebuild returned; its outcome shows on the message bar.
    BuildDataDict(ctx);
    return true;
  });
  r.Register("PRINTSTRU",
             [&ctx, jobs](rt::Session&, Args) -> rt::Value { return PrintStru(ctx, *jobs); });
  r.Register("SEL_REPORT", [&ctx, jobs](rt::Session&, Args args) -> rt::Value {
    return SelReport(ctx, *jobs, rt::ArgAt(args, 0));
  });
}

}  // namespace qv::print
