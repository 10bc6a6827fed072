#include <map>

#include "convert/consignment_key.h"
#include "convert/finalize_pass.h"
#include "platform/rdd/bulk.h"
#include "platform/runtime/text.h"

namespace qv::convert {

namespace {

struct KeyCounts {
  int64_t items = 0;    // inv keys rewritten
  int64_t records = 0;  // inven records moved to a new key
  int64_t unknown = 0;  // consignment keys with no prefix the older generation wrote
};

using KeyMoves = std::map<std::string, std::string>;  // old key (trimmed) -> new key

std::string RightTrimmed(const std::string& text) { return std::string(rt::RTrim(text)); }

// The consignment items' keys in record order (a changed key must not move
// the record within the walk). An old key two items share moves its
// movements to the first item's new key.
void RewriteConsignmentKeys(CompanyPass& pass, rdd::WorkArea& inv, KeyMoves& moves,
                            KeyCounts& counts) {
  inv.SetOrder(nullptr);
  inv.SetFilter("in_consign=\"Y\"",
                [&inv] { return tables::FieldText(inv, "IN_CONSIGN").substr(0, 1) == "Y"; });
  EachRecord(pass, inv, [&] {
    const std::string old_key = tables::FieldText(inv, "IN_KEYD");
    if (!old_key.empty() && old_key[0] == '.') return;
    std::optional<std::string> new_key = NewConsignmentKey(old_key);
    if (!new_key) {
      ++counts.unknown;
      return;
    }
    moves.emplace(RightTrimmed(old_key), *new_key);
    PutField(inv, "IN_KEYD", rt::Value(*new_key));
    ++counts.items;
  });
  inv.ClearFilter();
}

// Every movement of an item whose key changed follows it, in one walk over
// inven that needs none of its bags (they are built when the pass ends).
int64_t MoveInvenRecords(CompanyPass& pass, rdd::WorkArea& inven, const KeyMoves& moves) {
  inven.SetOrder(nullptr);
  int64_t moved = 0;
  EachRecord(pass, inven, [&] {
    auto it = moves.find(RightTrimmed(tables::FieldText(inven, "INVEN_KEYD")));
    if (it == moves.end()) return;
    PutField(inven, "INVEN_KEYD", rt::Value(it->second));
    ++moved;
  });
  return moved;
}

void FixInventory(CompanyPass& pass) {
  tables::Context& ctx = pass.ctx;
  rdd::WorkArea* inv = UseTable(pass, "inv", pass.Prefix(), {"E"});
  if (inv == nullptr) return;
  KeyCounts counts;
  KeyMoves moves;
  RewriteConsignmentKeys(pass, *inv, moves, counts);
  const int64_t shorts = EachRecord(pass, *inv, [&] {
    PutField(*inv, "IN_SHORT", rt::Value(tables::FieldText(*inv, "IN_DESC")));
  });
  CloseTable(ctx, "inv");
  if (rdd::WorkArea* inven =
          moves.empty() ? nullptr : UseTable(pass, "inven", pass.Prefix(), {"E"})) {
    counts.records = MoveInvenRecords(pass, *inven, moves);
    CloseTable(ctx, "inven");
  }
  pass.log.Rule("inv consignment keys rewritten", counts.items);
  pass.log.Rule("inven records moved to the new keys", counts.records);
  pass.log.Rule("inv consignment keys without a known prefix, left as they were", counts.unknown);
  pass.log.AddProblems(static_cast<uint32_t>(counts.unknown));
  pass.log.Rule("inv IN_SHORT set", shorts);
}

void RefillReports(CompanyPass& pass) {
  tables::Context& ctx = pass.ctx;
  rdd::WorkArea* report = UseTable(pass, "report", pass.Prefix(), {"E"});
  if (report == nullptr) return;
  Result<std::string> tpl = ctx.workspace().Resolve(pass.root + "\\report");
  // Emptied and filled as one write, so Retry never appends twice.
  pass.Write(*report, "report refilled from the template", [&]() -> Status {
    QV_RETURN_IF_ERROR(report->table().Zap());
    QV_RETURN_IF_ERROR(tpl.status());
    return rdd::AppendFrom(*report, *tpl, {}, ctx.workspace().settings());
  });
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
