// The table structure report: the title with the table's description from
// the file dictionary, its record count, one line per field (name, type,
// width, decimals, description from the field dictionary) and the total
// record width, printed in OFONTC8 from 15 column steps across.
#pragma once

#include "platform/runtime/value.h"
#include "print/print_jobs.h"
#include "tables/context.h"

namespace qv::print {

// SEL_REPORT: " Report " + number in the message bar, then a print job
// titled by the report's DESC in the workstation's table prrep (opened with
// the file lock and closed again); the current area is selected again.
// False.
bool SelReport(tables::Context& ctx, PrintJobs& jobs, const rt::Value& number);

// PRINTSTRU: the structure of the current table as report 27, a document of
// its own. When the re-index command's dictionary fd_1 is open, the title
// takes its DOCFL and DESC and the descriptions its FILENM. Leaves the
// listing "temp" + workstation number in the working folder and the
// described table selected. True.
bool PrintStru(tables::Context& ctx, PrintJobs& jobs);

}  // namespace qv::print
