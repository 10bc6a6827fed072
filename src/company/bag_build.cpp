/*
 * Rebuilds one index bag for a work area, with progress shown in a meter. IndexInMeter wraps the
 * build in a create disk step and the meter dialog; Indx sets the meter's total and passes a
 * progress callback to ReplaceBag; FileIndex applies this to the current area.
 */
#include "company/bag_build.h"

#include "company/table_steps.h"
#include "platform/rdd/orders.h"
#include "platform/runtime/number.h"
#include "tables/disk_step.h"
#include "tables/order_bags.h"

namespace qv::company {

Status Indx(tables::Context& ctx, gui::Meter& meter, rdd::WorkArea& area, std::string_view key,
            std::string_view bag, std::string_view condition) {
  QV_ASSIGN_OR_RETURN(uint32_t count, area.RecCount());
  meter.SetTotal(count);
  const std::string path = HostPath(ctx, bag, ".cdx");
  // An empty host path means the bag's folder could not be resolved.
  if (path.empty()) return Status::NotFound(std::string(bag) + ".cdx: no such folder");
  rdd::OrderSpec spec;
  spec.key_text = std::string(key);
  spec.for_text = std::string(condition);
  // Returning false from the callback stops the build; pending messages are processed first so
  // that a Cancel click is seen.
  return rdd::ReplaceBag(area, path, spec, [&](uint32_t done, uint32_t) {
    meter.Set(done);
    ctx.gui().ProcessPendingMessages();
    return !meter.cancelled();
  });
}

std::string IndexingText(rdd::WorkArea& area, std::string_view name) {
  const double count = area.RecCount().value_or(0);
  return "Records " + rt::Str(count, 10, 0) + " Indexing... " + std::string(name);
}

Status IndexInMeter(tables::Context& ctx, rdd::WorkArea& area, std::string_view name,
                    std::string_view key, std::string_view bag, std::string_view condition) {
  Status result;
  const std::string file = std::string(bag) + ".cdx";
  tables::RunDiskStep(ctx, tables::DiskStep::kCreate, file, [&] {
    ctx.gui().RunMeter(IndexingText(area, name), "Indexing", [&](gui::Meter& meter) {
      result = Indx(ctx, meter, area, key, bag, condition);
    });
    // A cancel is reported to the disk step as success so it raises no failure there, while result
    // still carries Cancelled back to the caller.
    return result.code() == StatusCode::kCancelled ? Status::OK() : result;
  });
  return result;
}

bool FileIndex(tables::Context& ctx, std::string_view key, std::string_view bag) {
  rdd::WorkArea* area = ctx.workspace().Area();
  // With no current area nothing is built; the status is discarded and true is returned either
  // way.
  if (area != nullptr) (void)IndexInMeter(ctx, *area, area->alias(), key, bag);
  return true;
}

}  // namespace qv::company
