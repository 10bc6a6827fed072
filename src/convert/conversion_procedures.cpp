#include "convert/procedures.h"

namespace qv::convert {

// CONVERTDBF, FINALIZE.
void RegisterConversionProcedures(tables::Context&) {}

}  // namespace qv::convert
