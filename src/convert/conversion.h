// CONVERSION, the whole conversion from one menu row: the protocol, the
// install in mode "C", company setup for every old company the new data root
// lacks, the conversion run, and the summary. PROTOCOL, INSTALL_S and MSC
// are called by name.
#pragma once

#include "convert/run_state.h"
#include "tables/context.h"

namespace qv::convert {

// Stops after the protocol answered No and after an install that did not
// complete (refused, cancelled, or already loaded). COMPANIES must hold the
// old companies (the menu row fills it). Returns true when the data were
// converted.
bool Conversion(tables::Context& ctx, RunState& state);

}  // namespace qv::convert
