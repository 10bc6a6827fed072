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
  std::string root;     // new data root (its long name from step 6 on)
  std::string company;  // "1.co"
  std::vector<std::string> ckj_files;  // step 4's listing of the old folder

  std::string Prefix() const { return company + "\\"; }
  std::string OldFolder() const { return drive + ":\\ZENTHOR\\" + company; }
};

// Steps 1 to 6: title, print files, XXCO, check-journal copies, the tables
// refilled by name, the switch to the root's long name.
void RefillCompany(CompanyPass& pass, RunState& state);
// Steps 7 to 14: prj, sm, glm, glform, costctr, types, check journals,
// company, terms.
void FixCompany(CompanyPass& pass);
// Steps 15 and 16: inven and inv with the consignment keys, report.
void FixItems(CompanyPass& pass);

// Opens name through USIT with place and further arguments; the work area
// when it is open and selected, else null (USIT has told the user).
rdd::WorkArea* UseTable(tables::Context& ctx, const std::string& name, const std::string& place,
                        std::initializer_list<rt::Value> further);
// USIT's "U": closes the table of that alias.
void CloseTable(tables::Context& ctx, const std::string& name);
// Runs fn on every visible record from the top; the number of records.
int64_t EachRecord(rdd::WorkArea& area, const std::function<void()>& fn);
// LOCATE from the top; true when found (else at end of file).
bool LocateFirst(rdd::WorkArea& area, const std::function<bool()>& cond);
// Stores text in a field; a missing field is passed over.
void PutField(rdd::WorkArea& area, std::string_view field, const rt::Value& value);

}  // namespace qv::convert
