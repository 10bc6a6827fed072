// FINALIZE, the conversion run: the product-wide terms table, then for each
// company of COMPANIES the company pass (finalize_refill_company.cpp): print files,
// check-journal copies, every table refilled by field name (CONVERTDBF),
// and the fixes of codes, derived fields, keys and template tables that
// changed between the generations (finalize_fix_company.cpp, finalize_items.cpp).
//
// Every table a pass writes is emptied or recreated before it is filled and
// the old data are only read (the check-journal copies in the old folder are
// recreated each time), so a run that was killed anywhere and is started
// again gives what one uninterrupted run gives.
#pragma once

#include <string>
#include <vector>

#include "convert/run_state.h"
#include "tables/context.h"

namespace qv::convert {

struct FinalizeArgs {
  std::string drive = "C";            // the drive holding \ZENTHOR, without colon
  std::string root = "c:\\QUORVA~1";  // the new data root, without trailing backslash
};

// The run. Writes the run's header, every table and rule, each company's
// verification and a summary line to root\convert.log; the diagnostic notes
// shown meanwhile go there too. state keeps what the run did. At the end the
// company list names every converted company, and the progress note, the
// message bar and the title are the program's again. Shows no completion
// message. Returns true.
bool Finalize(tables::Context& ctx, RunState& state, const FinalizeArgs& args);

// After the run: each converted company (folder "N.co") in the company list
// root\ms, by code N, with name, city and state from the older generation's
// company list drive:\ZENTHOR\ms when it lists the company, else from the
// company's converted record; other entries stay.
void ListCompanies(tables::Context& ctx, ConversionLog& log, const std::string& drive,
                   const std::string& root, const std::vector<std::string>& companies);

// The folder names of COMPANIES ("1.co"): each entry's first element, or
// the entry itself when it is a text.
std::vector<std::string> CompanyFolders(rt::Session& session);

// The long name of an existing folder ("C:\Quorvanta_Scheduler" for
// "c:\QUORVA~1"); the path as given when it does not resolve.
std::string LongFolderName(tables::Context& ctx, const std::string& path);

}  // namespace qv::convert
