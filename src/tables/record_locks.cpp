/*
 * Waits for a record lock on the current work area, and lets record locks go after committing
 * pending writes.
 */
#include "tables/record_locks.h"

#include "tables/notices.h"
#include "tables/session_state.h"
#include "tables/table_writes.h"

namespace qv::tables {

bool RLockIt(Context& ctx) {
  int attempts = 0;
  int seconds = 0;
  for (;;) {
    // The area is looked up again each round, so the wait ends with false once no area is current.
    rdd::WorkArea* area = ctx.workspace().Area();
    if (area == nullptr) return false;
    Result<bool> granted = area->RLock();
    // A lock call that fails with an error counts as a refused attempt, the same as a false grant.
    if (granted.ok() && *granted) return true;
    ++attempts;
    WaitStep step(ctx);
    // The first 20 attempts each show a one-second note. After that, every round asks whether to
    // keep waiting, and KeepWaiting resets attempts to 0 on Yes.
    if (attempts <= kNotedWaitAttempts) {
      TimedNote(ctx, "Temporarily Locked: " + Resource(ctx.session()), 1);
    } else {
      if (!KeepWaiting(ctx, attempts, seconds)) return false;
    }
    step.Finish();
  }
}

// Failures of the commit and the unlock are ignored; the routine reports true in every case.
bool RUnlockIt(Context& ctx) {
  (void)CommitAllReporting(ctx);
  (void)UnlockReporting(ctx);
  return true;
}

}  // namespace qv::tables
