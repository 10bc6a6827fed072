#include "tables/order_bags.h"

#include "platform/rdd/cdx_order_bag.h"
#include "platform/rdd/orders.h"
#include "platform/rdd/pack.h"
#include "platform/rdd/table.h"
#include "platform/runtime/text.h"
#include "tables/files.h"

namespace qv::tables {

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

// Files named as the table's own bag in another case are stale copies of it
// (from a runtime or a release that wrote the name in another case): a
// case-sensitive reader looking for the bag under that name would find one
// that no longer fits the table. Only case variants of bag_path's own name
// go; every other bag of the folder stays.
Status RemoveCaseVariants(fs::Env& env, const std::string& bag_path) {
  const std::string folder = rdd::FolderOf(bag_path);
  const std::string name = bag_path.substr(bag_path.find_last_of('/') + 1);
  QV_ASSIGN_OR_RETURN(std::vector<fs::DirEntry> entries, env.List(folder));
  for (const fs::DirEntry& e : entries) {
    if (e.name != name && rt::Upper(e.name) == rt::Upper(name)) {
      QV_RETURN_IF_ERROR(env.Remove(folder + "/" + e.name));
    }
  }
  return Status::OK();
}

}  // namespace

bool AddOrderBag(Context& ctx, rdd::WorkArea& area, std::string_view bag) {
  const Status s = rt::RunWithRetry(
      ctx.session(),
      [&] {
        Result<std::string> host = ctx.workspace().Resolve(bag, rdd::kOrderBagExt);
        return host.ok() ? rdd::OrderListAdd(area, *host) : host.status();
      },
      [&](const Status& failed) {
        rt::ErrorInfo info;
        info.description = "Open error";
        info.operation = ReportedName(ctx, bag, rdd::kOrderBagExt);
        info.os_code = failed.IsNotFound() ? 2 : 0;  // the system's "file not found"
        info.subsystem = "DBFCDX";
        info.gen_code = 21;
        return info;
      });
  return s.ok();
}

Status ReplaceBag(rdd::WorkArea& area, const std::string& path, const rdd::OrderSpec& spec,
                  const rdd::BuildProgress& progress) {
  rdd::Table& table = area.table();
  fs::Env& env = table.env();
  const std::string bag_path = rdd::BagPathFor(table, path);
  const bool own_bag = bag_path == rdd::SiblingPath(env, table.path(), rdd::kOrderBagExt);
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
      (void)env.Remove(beside);
      return built;
    }
    QV_RETURN_IF_ERROR(ReleaseOldBag(table, bag_path).status());
    // The commit point: from here the new bag is the bag.
    QV_RETURN_IF_ERROR(env.Rename(beside, bag_path));
    if (own_bag) QV_RETURN_IF_ERROR(RemoveCaseVariants(env, bag_path));
    QV_RETURN_IF_ERROR(env.SyncDir(rdd::FolderOf(bag_path)));
  }
  QV_ASSIGN_OR_RETURN(auto bag,
                      rdd::OpenCdxBag(env, bag_path, table, fs::ShareMode::kExclusive, false));
  rdd::OrderBag* opened = bag.get();
  if (own_bag && table.structural_bag() == nullptr) {
    QV_RETURN_IF_ERROR(table.AddStructuralBag(std::move(bag)));
  } else {
    table.AddBag(std::move(bag));
  }
  if (opened->OrderCount() > 0) area.SetOrder(opened->OrderAt(0));
  return area.GoTop();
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
