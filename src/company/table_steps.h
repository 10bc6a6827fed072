// The table steps the company commands take through the engine, on names as
// the program writes them ("1.co\glm", "tftemm1"): opening into a chosen
// area, copying structures and tables, appending. A platform failure goes to
// the run-time error dialog (tables/disk_step.h). Field access that reads a
// missing field as blank is the table layer's (tables/utilities.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/rdd/work_area.h"
#include "platform/runtime/value.h"
#include "tables/context.h"
#include "tables/utilities.h"

namespace qv::company {

// The host path of a file named as the program names it; ext is added when
// the name has none. "" when the name cannot be resolved.
std::string HostPath(tables::Context& ctx, std::string_view name, std::string_view ext = ".dbf");

// Opens table in area number area (0: the lowest free one), which becomes
// current. LockBusy when another opener keeps it out; the area is then empty.
Status OpenInArea(tables::Context& ctx, int area, std::string_view table, std::string_view alias,
                  bool exclusive);

// COPY STRUCTURE TO / COPY TO / APPEND FROM for the current area. True when
// it was done.
bool CopyStructureTo(tables::Context& ctx, std::string_view target);
bool CopyRecordsTo(tables::Context& ctx, std::string_view target);
bool AppendRecordsFrom(tables::Context& ctx, std::string_view source);

}  // namespace qv::company
