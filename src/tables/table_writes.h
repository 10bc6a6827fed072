// Writes that must not fail unnoticed. Record changes wait in memory until a
// move, commit, unlock or close writes them; each of those here reports a
// failed write in the run-time error dialog as a "Write error" naming the
// table as the program names it. Retry writes again (the changes are still
// pending), Default goes on without them (what reached the disk stays as it
// was), Quit ends the run.
#pragma once

#include <functional>
#include <string>

#include "platform/runtime/error.h"
#include "tables/context.h"

namespace qv::tables {

// The run-time error dialog's description of a failed write of file.
rt::ErrorInfo WriteError(const std::string& file);

// An open table's file as errors show it: its Windows path, else its alias.
std::string TableFileName(Context& ctx, rdd::WorkArea& area);

// Runs write on the table open in area (a number) until it succeeds or the
// user stops retrying. False after Default.
bool WriteOrReport(Context& ctx, int area, const std::function<Status()>& write);

// Writes the pending changes of area (0: the current one) and closes it;
// after Default it is closed without them. False when a write failed. The
// selected area stays selected.
bool CloseAreaReporting(Context& ctx, int area = 0);
// The same for every area; area 1 is selected afterwards.
bool CloseAllReporting(Context& ctx);
// Commits every area (changes written and flushed to the disk).
bool CommitAllReporting(Context& ctx);
// Writes the current area's pending changes and releases its locks.
bool UnlockReporting(Context& ctx);

}  // namespace qv::tables
