/*
 * Binds the company subsystem's routines into the session's procedure registry, so that a scripted
 * call by name reaches the C++ function. Each lambda captures ctx by reference and turns the
 * argument span into that function's parameters. MSB_SELECT goes through an adapter that reduces
 * its first argument to strings and writes the picked items back into the fourth argument, which
 * serves as the by-reference slot.
 */
#include "company/procedures.h"

#include "company/bag_build.h"
#include "company/choose_company.h"
#include "company/company_setup.h"
#include "company/data_check.h"
#include "company/file_select.h"
#include "company/new_company_check.h"
#include "company/reindex.h"
#include "platform/runtime/args.h"

namespace qv::company {

namespace {

using Args = std::span<rt::Value>;

// MSB_SELECT (items, initial, title, selections by reference): " ", "P",
// "C", "A", or false when cancelled.
rt::Value MsbSelectCall(tables::Context& ctx, Args args) {
  std::vector<std::string> items;
  const rt::Value& list = rt::ArgAt(args, 0);
  // A first argument that is not an array, and any element that is not a string, are dropped, so
  // the dialog can receive an empty list.
  if (list.IsArray()) {
    for (const rt::Value& item : list.array()->items) {
      if (item.IsString()) items.push_back(item.str());
    }
  }
  std::vector<std::string> picked;
  std::optional<std::string> choice = MsbSelect(ctx, items, &picked);
  // The picked items are written back only when the caller passed a fourth argument. They replace
  // that slot with a new array of string values.
  if (args.size() > 3) {
    std::vector<rt::Value> chosen(picked.begin(), picked.end());
    args[3] = rt::Value::Array(std::move(chosen));
  }
  return choice ? rt::Value(*choice) : rt::Value(false);
}

}  // namespace

void RegisterCompanyProcedures(tables::Context& ctx) {
  rt::ProcedureRegistry& r = ctx.session().procedures();
  r.Register("SETCOMPANY", [&ctx](rt::Session&, Args args) -> rt::Value {
    return SetCompany(ctx, rt::TextArgAt(args, 0));
  });
  r.Register("CHKDATA", [&ctx](rt::Session&, Args args) -> rt::Value {
    return CheckData(ctx, DataNeedOf(rt::TextArgAt(args, 0)));
  });
  r.Register("MSC", [&ctx](rt::Session&, Args) -> rt::Value { return Msc(ctx); });
  r.Register("CASHSALE", [&ctx](rt::Session&, Args) -> rt::Value {
    // CASHSALE and MSB_F give the caller an empty Value rather than a result.
    CashSale(ctx);
    return rt::Value();
  });
  r.Register("CHKNEWCO", [&ctx](rt::Session&, Args args) -> rt::Value {
    return CheckNewCompany(ctx, rt::ArgAt(args, 0));
  });
  r.Register("MSB_F", [&ctx](rt::Session&, Args) -> rt::Value {
    MsbF(ctx);
    return rt::Value();
  });
  r.Register("MSB_SELECT",
             [&ctx](rt::Session&, Args args) -> rt::Value { return MsbSelectCall(ctx, args); });
  r.Register("FILEINDEX", [&ctx](rt::Session&, Args args) -> rt::Value {
    return FileIndex(ctx, rt::TextArgAt(args, 0), rt::TextArgAt(args, 1));
  });
}

}  // namespace qv::company
