#include "convert/procedures.h"

namespace qv::convert {

void RegisterConvertProcedures(tables::Context& ctx) {
  RegisterPrintingProcedures(ctx);
  RegisterConversionProcedures(ctx);
}

}  // namespace qv::convert
