// The registration of the data converter's routines under their names:
// CONVERTDBF (convert_dbf.h), FINALIZE (finalize.h), CONVERSION
// (conversion.h).
#pragma once

#include "tables/context.h"

namespace qv::convert {

// ctx must outlive the registry's use of these routines.
void RegisterConvertProcedures(tables::Context& ctx);

}  // namespace qv::convert
