/*
 * Forwards the converter's registration to the conversion's own registrar.
 */
#include "convert/procedures.h"

namespace qv::convert {

void RegisterConvertProcedures(tables::Context& ctx) { RegisterConversionProcedures(ctx); }

}  // namespace qv::convert
