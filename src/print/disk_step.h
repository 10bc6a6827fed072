// Steps of the printing and dictionary routines that can fail on the disk
// other than writes (tables/table_writes.h): an open of a damaged or busy
// file, a listing or bag that cannot be made. Each goes to the run-time
// error dialog naming the file as the program names it; Retry runs the
// step again, Default gives it up.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/value.h"
#include "tables/context.h"

namespace qv::print {

// Runs step until it succeeds or the user gives it up (false). description:
// "Open error", "Create error"; file: the table or bag as named ("datadict",
// "temp.cdx"); ext is added when file has none.
bool RunStep(tables::Context& ctx, std::string_view description, std::string_view file,
             std::string_view ext, const std::function<Status()>& step);

}  // namespace qv::print
