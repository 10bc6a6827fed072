// The registration of the printing and dictionary routines under their names.
#pragma once

#include "tables/context.h"

namespace qv::print {

// PROTOCOL, PROTLINE, PRINTINIT, PRINTSTOP, BUILDDATADICT, PRINTSTRU,
// SEL_REPORT. ctx must outlive the registry's use of these routines.
void RegisterPrintProcedures(tables::Context& ctx);

}  // namespace qv::print
