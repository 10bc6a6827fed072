// The last step of a company's pass: its tables leave the conversion with
// every index bag the file dictionary names, built from the records the
// conversion wrote, so the company can be used without a re-index.
#include <algorithm>

#include "convert/finalize_pass.h"
#include "platform/rdd/orders.h"
#include "platform/rdd/table.h"
#include "platform/runtime/text.h"
#include "tables/order_bags.h"
#include "tables/table_writes.h"

namespace qv::convert {

namespace {

// Alias of the table opened exclusively while its bags are built.
constexpr char kBuildAlias[] = "BAG_BUILD";

std::string Trim(const std::string& text) { return std::string(rt::AllTrim(text)); }

}  // namespace

// Reads the company's file dictionary read-only and keeps the rows whose FDCODEP is "Y" and whose
// index name is not empty. The file name is upper-cased for matching in BagsOf. Returns no rows
// when the dictionary does not open; Step reports that failure.
std::vector<BagRow> CompanyBagRows(CompanyPass& pass) {
  std::vector<BagRow> rows;
  rdd::Workspace& ws = pass.ctx.workspace();
  rdd::UseArgs use;
  use.file = pass.root + "\\filedict";
  use.alias = "FD_BAGS";
  use.new_area = true;
  use.read_only = true;
  if (!pass.Step("index bags built", use.file, [&] { return ws.Use(use); })) return rows;
  rdd::WorkArea& fd = *ws.Area();
  // The walk ends at end of file or at the first failed move.
  for (Status s = fd.GoTop(); s.ok() && !fd.Eof(); s = fd.Skip(1)) {
    BagRow row{rt::Upper(Trim(tables::FieldText(fd, "FDFILE"))),
               Trim(tables::FieldText(fd, "FDINDEX")), Trim(tables::FieldText(fd, "FDFIELD")),
               Trim(tables::FieldText(fd, "FDFOR")), tables::FieldText(fd, "FDLOOP") == "Y"};
    if (tables::FieldText(fd, "FDCODEP") == "Y" && !row.bag.empty()) rows.push_back(row);
  }
  (void)tables::CloseAreaReporting(pass.ctx);  // read only: nothing to write
  return rows;
}

// A row whose file equals base names its own bag. A looping row also matches the digit variants 0
// to 9 of its file name, and the bag then takes the same digit variant. The result points into
// rows, so rows must outlive it.
std::vector<NamedBag> BagsOf(const std::vector<BagRow>& rows, const std::string& base) {
  std::vector<NamedBag> out;
  const std::string upper = rt::Upper(base);
  for (const BagRow& row : rows) {
    if (row.file == upper) {
      out.push_back({&row, row.bag});
      continue;
    }
    for (int digit = 0; row.loop && digit <= 9; ++digit) {
      if (tables::VariantName(row.file, true, digit) == upper) {
        out.push_back({&row, tables::VariantName(row.bag, true, digit)});
      }
    }
  }
  return out;
}

// The names of the company's *.dbf tables without their extension. The list is empty when the
// folder cannot be listed.
std::vector<std::string> TableFiles(CompanyPass& pass) {
  std::vector<std::string> names;
  Result<std::vector<fs::DirEntry>> entries =
      pass.ctx.fs().List(pass.root + "\\" + pass.Prefix() + "*.dbf");
  if (!entries.ok()) return names;
  for (const fs::DirEntry& e : *entries) names.push_back(e.name.substr(0, e.name.rfind('.')));
  return names;
}

namespace {

// One table: its dictionary bags built afresh, any other bag named like
// it (one the dictionary does not know) rebuilt. Returns the bags built.
int BuildTableBags(CompanyPass& pass, const std::string& base, const std::vector<BagRow>& rows) {
  tables::Context& ctx = pass.ctx;
  rdd::Workspace& ws = ctx.workspace();
  const std::vector<NamedBag> named = BagsOf(rows, base);
  const std::string table = pass.root + "\\" + pass.Prefix() + base;
  rdd::UseArgs use;
  use.file = table;
  use.alias = kBuildAlias;
  use.new_area = true;
  use.shared = false;
  // The table is opened without sharing, because its bags are replaced and rebuilt.
  if (!pass.Step("index bags built", table, [&] { return ws.Use(use); })) return 0;
  rdd::WorkArea& area = *ws.Area();
  int built = 0;
  std::vector<std::string> done;
  for (const NamedBag& named_bag : named) {
    const std::string bag = pass.Prefix() + named_bag.bag;
    ctx.gui().SetMessageBar("Indexing " + pass.Prefix() + base + " (" + named_bag.bag + ")");
    rdd::OrderSpec spec;
    spec.key_text = tables::CompleteFieldKey(named_bag.row->key, area.FieldName(2));
    spec.for_text = named_bag.row->condition;
    // The path of each bag built is recorded in done, so the loop below does not rebuild it a
    // second time.
    const bool ok = pass.Step("index bag built", bag + rdd::kOrderBagExt, [&]() -> Status {
      QV_ASSIGN_OR_RETURN(std::string host, ws.Resolve(pass.root + "\\" + bag, rdd::kOrderBagExt));
      QV_RETURN_IF_ERROR(rdd::ReplaceBag(area, host, spec, nullptr));
      done.push_back(rdd::BagPathFor(area.table(), host));
      return Status::OK();
    });
    built += ok ? 1 : 0;
  }
  // Any bag still attached to the table that the dictionary did not name is rebuilt in place and
  // counted with the rest.
  for (const auto& bag : area.table().bags()) {
    if (std::find(done.begin(), done.end(), bag->Path()) != done.end()) continue;
    const bool ok = pass.Step("index bag rebuilt", pass.Prefix() + base + rdd::kOrderBagExt,
                              [&] { return bag->Rebuild(area.table()); });
    built += ok ? 1 : 0;
  }
  // A failed close is logged, but the bags already built are still counted.
  if (!tables::CloseAreaReporting(ctx)) pass.log.Problem(table + " not closed cleanly");
  return built;
}

}  // namespace

// One rule line counts the bags built or rebuilt over all the company's tables; the message bar's
// indexing text is then cleared.
void BuildCompanyBags(CompanyPass& pass, const std::vector<BagRow>& rows) {
  int built = 0;
  for (const std::string& base : TableFiles(pass)) built += BuildTableBags(pass, base, rows);
  pass.ctx.gui().SetMessageBar("");
  pass.log.Rule("index bags built from the converted records", built);
}

}  // namespace qv::convert
