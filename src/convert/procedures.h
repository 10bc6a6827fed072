// The registration of the conversion subsystem's routines under their names.
#pragma once

#include "tables/context.h"

namespace qv::convert {

// ctx must outlive the registry's use of these routines.
void RegisterConvertProcedures(tables::Context& ctx);

// The conversion's own routines (conversion_procedures.cpp).
void RegisterConversionProcedures(tables::Context& ctx);

}  // namespace qv::convert
