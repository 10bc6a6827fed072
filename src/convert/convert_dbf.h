// CONVERTDBF: refills one table of the current generation from its namesake
// in the older generation's data folder, with the progress message, the
// record counter and the conversion log (table_convert.h does the work).
#pragma once

#include <string>

#include "convert/run_state.h"
#include "tables/context.h"

namespace qv::convert {

struct ConvertDbfArgs {
  std::string root;     // the new data root without trailing backslash: "c:\QUORVA~1"
  std::string company;  // "" or a company folder with a trailing backslash: "1.co\"
  std::string drive;    // the drive holding \ZENTHOR, without colon
  std::string file;     // "GLM.DBF" or "terms" (".dbf" supplied)
};

// The target root\company+file is shown with MSG mode "D" (inside a run:
// in the run's window), then refilled
// from drive:\ZENTHOR\company+file; the counter "Record:" + 6 + "/" + 6 goes
// to row 3, column 10 of the progress dialog every hundredth record. A source
// that is missing or cannot be opened, or a target that cannot be opened,
// leaves the target untouched; a source damaged part-way goes to the
// run-time error dialog naming it (Retry reads again, Default keeps what was
// copied and returns, Quit ends the run). Every outcome goes to the
// conversion log: the run's, or root\convert.log when no run is open.
// Returns true.
bool ConvertDbf(tables::Context& ctx, RunState& state, const ConvertDbfArgs& args);

// The Windows path of the log in a data root, and a sink appending to it.
std::string LogName(const std::string& root);
ConversionLog::Sink LogSink(tables::Context& ctx, const std::string& root);

}  // namespace qv::convert
