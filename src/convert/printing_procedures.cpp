#include "convert/procedures.h"

namespace qv::convert {

// PROTOCOL, PROTLINE, PRINTINIT, PRINTSTOP, BUILDDATADICT, PRINTSTRU, SEL_REPORT.
void RegisterPrintingProcedures(tables::Context&) {}

}  // namespace qv::convert
