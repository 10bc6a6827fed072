// The parts of FINALIZE's company pass, shared by its files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "convert/conversion_log.h"
#include "convert/run_state.h"
#include "platform/rdd/work_area.h"
#include "tables/context.h"
#include "tables/utilities.h"

namespace qv::convert {

struct CompanyPass {
  tables::Context& ctx;
  ConversionLog& log;
  std::string drive;    // old drive letter
  std::string root;     // new data root (its long name once its tables are refilled)
  std::string company;  // "1.co"
  // The old folder's check journals, as CopyCheckJournals listed them.
  std::vector<std::string> ckj_files;
  std::string stopped_at;  // the table before which the user stopped the run

  std::string Prefix() const { return company + "\\"; }
  std::string OldFolder() const { return drive + ":\\ZENTHOR\\" + company; }

  // Runs write on the table open in area until it succeeds or the user
  // gives up in the run-time error dialog; given up, it is a problem of the
  // run, logged with what was not done. True when written.
  bool Write(rdd::WorkArea& area, std::string_view what, const std::function<Status()>& write);
  // A step that creates or fills a file outside the pass's open tables
  // (file as the program names it), with the same dialog and count.
  bool Step(std::string_view what, std::string_view file, const std::function<Status()>& step);
};

// Steps 1 to 6: title, print files, XXCO, check-journal copies, the tables
// refilled by name, the switch to the root's long name. A Cancel confirmed
// in the run's window stops it before a table (stopped_at names it).
void RefillCompany(CompanyPass& pass, RunState& state);
// Steps 7 to 14: prj, sm, glm, glform, costctr, types, check journals,
// company, terms.
void FixCompany(CompanyPass& pass);
// Steps 15 and 16: inven and inv with the consignment keys, report.
void FixItems(CompanyPass& pass);
// A dictionary row of a company table that names a bag.
struct BagRow {
  std::string file;       // FDFILE, trimmed, upper case
  std::string bag;        // FDINDEX, trimmed
  std::string key;        // FDFIELD, trimmed
  std::string condition;  // FDFOR, trimmed
  bool loop = false;      // numbered variants 0 to 9
};
// Those rows of the root's file dictionary (none, a problem of the run,
// when it cannot be read).
std::vector<BagRow> CompanyBagRows(CompanyPass& pass);
// A bag the dictionary names for a table: the row, and the bag's name (for
// a numbered variant of the table, the bag's variant of the same digit).
struct NamedBag {
  const BagRow* row;
  std::string bag;
};
std::vector<NamedBag> BagsOf(const std::vector<BagRow>& rows, const std::string& base);
// Base names of the tables in the company folder.
std::vector<std::string> TableFiles(CompanyPass& pass);

// After the fixes: every bag the file dictionary names for a table of the
// company folder (numbered variants included) is built afresh from the
// converted records, and every other bag named like its table is rebuilt.
void BuildCompanyBags(CompanyPass& pass, const std::vector<BagRow>& rows);
// The pass's last step, changing nothing: every table of the company folder
// is checked with all its bags as `xbtool check` checks it, and every table
// the pass refilled holds as many records as its old table has live ones.
// The log gets the company's verification section; every fault is a problem.
void VerifyCompany(CompanyPass& pass, const std::vector<BagRow>& rows);

// Opens name through USIT with place and further arguments; the work area
// when it is open and selected, else null (USIT has told the user, and the
// table is a problem of the run).
rdd::WorkArea* UseTable(CompanyPass& pass, const std::string& name, const std::string& place,
                        std::initializer_list<rt::Value> further);
// USIT's "U": closes the table of that alias.
void CloseTable(tables::Context& ctx, const std::string& name);
// Runs fn on every visible record from the top, writing what fn changed
// (a failed write as CompanyPass::Write reports it); the number of records.
int64_t EachRecord(CompanyPass& pass, rdd::WorkArea& area, const std::function<void()>& fn);
// LOCATE from the top; true when found (else at end of file).
bool LocateFirst(rdd::WorkArea& area, const std::function<bool()>& cond);
// Stores a field; a missing field is passed over.
using tables::PutField;

}  // namespace qv::convert
