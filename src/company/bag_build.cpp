#include "company/bag_build.h"

#include "company/table_steps.h"
#include "platform/rdd/cdx_order_bag.h"
#include "platform/rdd/orders.h"
#include "platform/rdd/pack.h"
#include "platform/rdd/table.h"
#include "platform/runtime/number.h"
#include "platform/runtime/text.h"

namespace qv::company {

namespace {

// Lets go of the old bag at path when the table has it open; true when it
// was the structural bag.
Result<bool> ReleaseOldBag(rdd::Table& table, const std::string& path) {
  for (size_t i = 0; i < table.bags().size(); ++i) {
    if (table.bags()[i]->Path() != path) continue;
    const bool structural = i == 0 && table.structural_bag() != nullptr;
    QV_RETURN_IF_ERROR(structural ? table.CloseBags() : table.CloseOtherBags());
    return structural;
  }
  return false;
}

bool NamedAfterTable(rdd::Table& table, const std::string& bag_path) {
  return rt::Upper(bag_path) == rt::Upper(rdd::SiblingPath(table.env(), table.path(), ".cdx"));
}

}  // namespace

Status ReplaceBag(rdd::WorkArea& area, const std::string& bag_path, const rdd::OrderSpec& spec,
                  const rdd::BuildProgress& progress) {
  rdd::Table& table = area.table();
  fs::Env& env = table.env();
  QV_RETURN_IF_ERROR(area.Flush());
  area.SetOrder(nullptr);
  const std::string beside = bag_path + rdd::kBagNewSuffix;
  {
    Result<std::unique_ptr<rdd::OrderBag>> fresh = rdd::CreateCdxBag(env, beside, table);
    Status built = fresh.status();
    if (built.ok()) built = (*fresh)->CreateOrder(table, spec, progress);
    if (built.ok()) built = (*fresh)->Sync();
    if (!built.ok()) {
      if (fresh.ok()) fresh->reset();
      // The build failure is what the caller needs; the next build replaces it.
      (void)env.Remove(beside);
      return built;
    }
    QV_RETURN_IF_ERROR(ReleaseOldBag(table, bag_path).status());
    // The commit point: from here the new bag is the bag.
    QV_RETURN_IF_ERROR(env.Rename(beside, bag_path));
    QV_RETURN_IF_ERROR(env.SyncDir(rdd::FolderOf(bag_path)));
  }
  QV_ASSIGN_OR_RETURN(auto bag,
                      rdd::OpenCdxBag(env, bag_path, table, fs::ShareMode::kExclusive, false));
  rdd::OrderBag* opened = bag.get();
  if (NamedAfterTable(table, bag_path) && table.structural_bag() == nullptr) {
    QV_RETURN_IF_ERROR(table.AddStructuralBag(std::move(bag)));
  } else {
    table.AddBag(std::move(bag));
  }
  if (opened->OrderCount() > 0) area.SetOrder(opened->OrderAt(0));
  return area.GoTop();
}

Status Indx(tables::Context& ctx, gui::Meter& meter, rdd::WorkArea& area, std::string_view key,
            std::string_view bag, std::string_view condition) {
  QV_ASSIGN_OR_RETURN(uint32_t count, area.RecCount());
  meter.SetTotal(count);
  const std::string path = HostPath(ctx, bag, ".cdx");
  if (path.empty()) return Status::NotFound(std::string(bag) + ".cdx: no such folder");
  rdd::OrderSpec spec;
  spec.key_text = std::string(key);
  spec.for_text = std::string(condition);
  return ReplaceBag(area, path, spec, [&](uint32_t done, uint32_t) {
    meter.Set(done);
    ctx.gui().ProcessPendingMessages();
    return !meter.cancelled();
  });
}

std::string IndexingText(rdd::WorkArea& area, std::string_view name) {
  const double count = ValueOr(area.RecCount(), 0);
  return "Records " + rt::Str(count, 10, 0) + " Indexing... " + std::string(name);
}

Status IndexInMeter(tables::Context& ctx, rdd::WorkArea& area, std::string_view name,
                    std::string_view key, std::string_view bag, std::string_view condition) {
  Status result;
  const std::string file = std::string(bag) + ".cdx";
  Retrying(ctx, "Create error", file, [&] {
    ctx.gui().RunMeter(IndexingText(area, name), "Indexing", [&](gui::Meter& meter) {
      result = Indx(ctx, meter, area, key, bag, condition);
    });
    return result.code() == StatusCode::kCancelled ? Status::OK() : result;
  });
  return result;
}

bool FileIndex(tables::Context& ctx, std::string_view key, std::string_view bag) {
  rdd::WorkArea* area = ctx.workspace().Area();
  // It reported its failure in the meter.
  if (area != nullptr) (void)IndexInMeter(ctx, *area, area->alias(), key, bag);
  return true;
}

}  // namespace qv::company
