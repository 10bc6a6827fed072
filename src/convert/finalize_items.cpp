#include "convert/consignment_key.h"
#include "convert/finalize_pass.h"
#include "platform/rdd/bulk.h"
#include "platform/rdd/orders.h"

namespace qv::convert {

namespace {

struct KeyCounts {
  int64_t items = 0;     // inv keys rewritten
  int64_t records = 0;   // inven records moved to a new key
  int64_t unknown = 0;   // consignment keys with no prefix the older generation wrote
};

// Moves every inven record of the old key to the new one. The seek is
// repeated until nothing matches, as the changed records leave the key; a
// key of inven's order that does not begin with INVEN_KEYD would match for
// ever, so no more passes are made than inven has records.
int64_t MoveInvenRecords(rdd::WorkArea& inven, const std::string& old_key,
                         const std::string& new_key) {
  Result<uint32_t> count = inven.RecCount();
  const int64_t limit = count.ok() ? *count : 0;
  int64_t moved = 0;
  while (moved < limit && inven.Seek(rt::Value(old_key), false).ok() && inven.Found()) {
    PutField(inven, "INVEN_KEYD", rt::Value(new_key));
    (void)inven.FlushRecord();
    ++moved;
  }
  return moved;
}

void AddBag(tables::Context& ctx, rdd::WorkArea& area, const std::string& bag) {
  Result<std::string> host = ctx.workspace().Resolve(bag, ".cdx");
  if (host.ok()) (void)rdd::OrderListAdd(area, *host);
}

void RewriteConsignmentKeys(rdd::WorkArea& inv, rdd::WorkArea& inven,
                            KeyCounts& counts) {
  inv.SetOrder(nullptr);
  inv.SetFilter("in_consign=\"Y\"", [&inv] { return tables::FieldText(inv, "IN_CONSIGN").substr(0, 1) == "Y"; });
  EachRecord(inv, [&] {
    const std::string old_key = tables::FieldText(inv, "IN_KEYD");
    if (!old_key.empty() && old_key[0] == '.') return;
    std::optional<std::string> new_key = NewConsignmentKey(old_key);
    if (!new_key) {
      ++counts.unknown;
      return;
    }
    counts.records += MoveInvenRecords(inven, old_key, *new_key);
    PutField(inv, "IN_KEYD", rt::Value(*new_key));
    ++counts.items;
  });
  inv.ClearFilter();
}

void FixInventory(CompanyPass& pass) {
  tables::Context& ctx = pass.ctx;
  const std::string prefix = pass.Prefix();
  rdd::WorkArea* inven = UseTable(ctx, "inven", prefix, {"inven", "invendt", "E"});
  if (inven == nullptr) return;
  (void)rdd::OrderListRebuild(*inven);
  (void)rdd::SetFocus(*inven, 1);
  rdd::WorkArea* inv = UseTable(ctx, "inv", prefix, {"E"});
  if (inv == nullptr) {
    CloseTable(ctx, "inven");
    return;
  }
  KeyCounts counts;
  RewriteConsignmentKeys(*inv, *inven, counts);
  AddBag(ctx, *inv, prefix + "inv");
  AddBag(ctx, *inv, prefix + "invd");
  (void)rdd::OrderListRebuild(*inv);
  inv->SetOrder(nullptr);
  const int64_t shorts = EachRecord(*inv, [&] { PutField(*inv, "IN_SHORT", rt::Value(tables::FieldText(*inv, "IN_DESC"))); });
  (void)rdd::OrderListRebuild(*inv);
  CloseTable(ctx, "inven");
  CloseTable(ctx, "inv");
  pass.log.Rule("inv consignment keys rewritten", counts.items);
  pass.log.Rule("inven records moved to the new keys", counts.records);
  pass.log.Rule("inv consignment keys without a known prefix, left as they were", counts.unknown);
  pass.log.Rule("inv IN_SHORT set", shorts);
}

void RefillReports(CompanyPass& pass) {
  tables::Context& ctx = pass.ctx;
  rdd::WorkArea* report = UseTable(ctx, "report", pass.Prefix(), {"report", "E"});
  if (report == nullptr) return;
  (void)report->table().Zap();
  Result<std::string> tpl = ctx.workspace().Resolve(pass.root + "\\report");
  if (tpl.ok()) (void)rdd::AppendFrom(*report, *tpl, {}, ctx.workspace().settings());
  (void)rdd::OrderListRebuild(*report);
  Result<uint32_t> n = report->RecCount();
  CloseTable(ctx, "report");
  pass.log.Rule("report refilled from the template, records", n.ok() ? *n : 0);
}

}  // namespace

void FixItems(CompanyPass& pass) {
  FixInventory(pass);
  RefillReports(pass);
}

}  // namespace qv::convert
