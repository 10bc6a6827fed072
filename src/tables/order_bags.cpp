#include "tables/order_bags.h"

#include "platform/rdd/cdx_order_bag.h"
#include "platform/rdd/orders.h"
#include "platform/rdd/pack.h"
#include "platform/rdd/table.h"
#include "platform/runtime/text.h"
#include "tables/disk_step.h"
#include "tables/files.h"

namespace qv::tables {

bool AddOrderBag(Context& ctx, rdd::WorkArea& area, std::string_view bag) {
  return RunDiskStep(ctx, DiskStep::kOpen, ReportedName(ctx, bag, rdd::kOrderBagExt), [&] {
    Result<std::string> host = ctx.workspace().Resolve(bag, rdd::kOrderBagExt);
    return host.ok() ? rdd::OrderListAdd(area, *host) : host.status();
  });
}

std::string CompleteFieldKey(std::string_view key, std::string_view second_field) {
  const size_t at = rt::Upper(key).find("FIELD(");
  if (at == std::string_view::npos) return std::string(key);
  // 1-based position p = at + 1; the first p - 2 characters are at - 1.
  const size_t kept = at >= 1 ? at - 1 : 0;
  return std::string(key.substr(0, kept)) + "+" + std::string(second_field);
}

std::string VariantName(std::string_view name, bool company, int digit) {
  return std::string(name) + (company ? "_" : "") + std::to_string(digit);
}

}  // namespace qv::tables
