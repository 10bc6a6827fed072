// One home for a step on the disk that the user may retry: an open, a create,
// a copy, a pack, a zap. A failure goes to the run-time error dialog in the
// one form every command shows ("Open error (DBFCDX/21, os 2): 1.co\inv.cdx");
// Retry runs the step again, Default gives it up, Quit ends the program.
// Writes of records have their own report (table_writes.h).
#pragma once

#include <functional>
#include <string_view>

#include "platform/fs/status.h"
#include "tables/context.h"

namespace qv::tables {

enum class DiskStep { kOpen, kCreate, kCopy, kPack, kZap };

// Runs step until it succeeds (true) or the user gives it up (false).
// file: the file as the program names it (ReportedName, TableFileName); a
// step that fails because a file is missing reports the system's "file not
// found" (os 2).
bool RunDiskStep(Context& ctx, DiskStep kind, std::string_view file,
                 const std::function<Status()>& step);

}  // namespace qv::tables
