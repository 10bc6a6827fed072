// The verification at the end of a company's pass. It reads what the run
// left, from the disk, through the engine's own check, and compares the
// record counts with the old tables independently of the refill's counts.
#include "convert/finalize_pass.h"
#include "platform/rdd/cdx_order_bag.h"
#include "platform/rdd/check.h"
#include "platform/rdd/orders.h"
#include "platform/rdd/table.h"

namespace qv::convert {

namespace {

// Collects results from CompareCounts and from every CheckTableAndBags call. VerifyCompany then
// reports the counts in one line and each fault as a problem.
struct Findings {
  int tables = 0;
  int bags = 0;
  std::vector<std::string> faults;
};

// Live (not deleted) records of the table at host path, read-only.
Result<uint32_t> LiveRecords(fs::Env& env, const std::string& path) {
  rdd::TableOpenOptions options;
  options.read_only = true;
  QV_ASSIGN_OR_RETURN(auto table, rdd::Table::Open(env, path, options));
  QV_ASSIGN_OR_RETURN(uint32_t count, table->RecordCount());
  uint32_t live = 0;
  for (uint32_t recno = 1; recno <= count; ++recno) {
    QV_ASSIGN_OR_RETURN(std::string_view record, table->ReadRecord(recno));
    // The first byte of a record is its deletion flag. A record that reads back empty is not
    // counted as live.
    if (!record.empty() && record[0] != rdd::kRecordDeleted) ++live;
  }
  return live;
}

// One table of the company folder and every bag the dictionary names for it.
void CheckTableAndBags(CompanyPass& pass, const std::string& base, const std::vector<BagRow>& rows,
                       Findings& found) {
  rdd::Workspace& ws = pass.ctx.workspace();
  fs::Env& env = pass.ctx.env();
  const std::string name = pass.Prefix() + base;
  // If the table's name cannot be resolved, that is a fault, and the table is not counted as
  // checked.
  Result<std::string> host = ws.Resolve(pass.root + "\\" + name, ".dbf");
  if (!host.ok()) {
    found.faults.push_back(name + ".dbf: " + host.status().ToString());
    return;
  }
  ++found.tables;
  // These workspace options supply the bag opener that CheckTable uses to check the table with its
  // bags. Faults are gathered locally and moved into found at the end.
  const rdd::TableOpenOptions options = ws.OpenOptions(false, true);
  std::vector<std::string> faults;
  Status checked = rdd::CheckTable(env, *host, options.bag_opener, &faults);
  if (!checked.ok()) faults.push_back(name + ".dbf: " + checked.ToString());

  rdd::TableOpenOptions plain;
  plain.read_only = true;
  // The table is opened a second time without bags. This copy is used to compare bag paths and to
  // check the dictionary's bags. If it cannot be opened, those checks are skipped, and the failure
  // is left to CheckTable's report.
  Result<std::unique_ptr<rdd::Table>> table = rdd::Table::Open(env, *host, plain);
  const std::string own = rdd::SiblingPath(env, *host, rdd::kOrderBagExt);
  // The bag named like the table is counted if it exists on disk. CheckTable has already checked
  // it.
  if (env.Stat(own).ok()) ++found.bags;
  for (const NamedBag& named : BagsOf(rows, base)) {
    const std::string bag_name = pass.Prefix() + named.bag + rdd::kOrderBagExt;
    Result<std::string> bag_host =
        ws.Resolve(pass.root + "\\" + pass.Prefix() + named.bag, rdd::kOrderBagExt);
    // A bag that the dictionary names but that is not on disk is a fault and is not counted.
    if (!bag_host.ok() || !env.Stat(*bag_host).ok()) {
      faults.push_back(bag_name + ": missing");
      continue;
    }
    // A named bag that resolves to the table's own bag would otherwise be counted and checked
    // twice.
    if (table.ok() && rdd::BagPathFor(**table, *bag_host) == own) continue;  // checked above
    ++found.bags;
    if (!table.ok()) continue;  // the table's own check has told why
    Result<std::unique_ptr<rdd::OrderBag>> bag =
        rdd::OpenCdxBag(env, *bag_host, **table, fs::ShareMode::kShared, true);
    // A bag that cannot be opened records its open status as the fault.
    Status s = bag.ok() ? (*bag)->Check(**table, &faults, nullptr) : bag.status();
    if (!s.ok()) faults.push_back(bag_name + ": " + s.ToString());
  }
  for (std::string& fault : faults) found.faults.push_back(std::move(fault));
}

// Each table the pass refilled against its old table's live records.
void CompareCounts(CompanyPass& pass, const std::vector<ConvertedTable>& converted,
                   Findings& found) {
  rdd::Workspace& ws = pass.ctx.workspace();
  for (const ConvertedTable& t : converted) {
    Result<std::string> old_host = ws.Resolve(t.source);
    // The old table's live records are counted again from disk. If the refill wrote 120 records
    // and the old table holds 118 live ones, the fault names both numbers.
    Result<uint32_t> live = old_host.ok() ? LiveRecords(pass.ctx.env(), *old_host)
                                          : Result<uint32_t>(old_host.status());
    if (!live.ok()) {
      found.faults.push_back(t.source + ": not read again: " + live.status().ToString());
    } else if (*live != t.written) {
      found.faults.push_back(t.target + ": " + std::to_string(t.written) +
                             " record(s) converted, but " + t.source + " holds " +
                             std::to_string(*live) + " live record(s)");
    }
  }
}

}  // namespace

void VerifyCompany(CompanyPass& pass, const std::vector<BagRow>& rows) {
  pass.ctx.gui().SetMessageBar("Verifying company " + pass.company);
  Findings found;
  // The refill's counts are compared first. Every table in the folder is checked after that.
  const std::vector<ConvertedTable> converted = pass.log.TakeConverted();
  CompareCounts(pass, converted, found);
  for (const std::string& base : TableFiles(pass)) CheckTableAndBags(pass, base, rows, found);
  pass.ctx.gui().SetMessageBar("");
  uint64_t records = 0;
  for (const ConvertedTable& t : converted) records += t.written;
  pass.log.Line("verification of company " + pass.company + ": " + std::to_string(found.tables) +
                " table(s) and " + std::to_string(found.bags) + " index bag(s) checked, " +
                std::to_string(converted.size()) + " refilled table(s) with " +
                std::to_string(records) + " record(s) compared with the old data");
  for (const std::string& fault : found.faults) pass.log.Problem(fault);
  // This line appears only when neither the count comparison nor any table or bag check found a
  // fault.
  if (found.faults.empty()) pass.log.Line("  every table and index bag is sound");
}

}  // namespace qv::convert
