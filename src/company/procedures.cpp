#include "company/procedures.h"

#include "company/choose_company.h"
#include "company/work_area_state.h"
#include "platform/runtime/args.h"
#include "platform/runtime/procedures.h"

namespace qv::company {

void RegisterCompanyProcedures(tables::Context& ctx) {
  rt::ProcedureRegistry& r = ctx.session().procedures();
  r.Register("SCRSAVE",
             [&ctx](rt::Session&, std::span<rt::Value>) -> rt::Value { return ScrSave(ctx); });
  r.Register("SCRRESTORE",
             [&ctx](rt::Session&, std::span<rt::Value>) -> rt::Value { return ScrRestore(ctx); });
  r.Register("SETCOMPANY", [&ctx](rt::Session&, std::span<rt::Value> args) -> rt::Value {
    return SetCompany(ctx, rt::TextArgAt(args, 0));
  });
}

}  // namespace qv::company
