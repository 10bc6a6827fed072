// How a command ends for the user: with one line in the message bar saying
// what it did (not a box to click away), and with none of its notes left on
// screen once it is back at the menu. A progress note "stays open" only
// while its command runs.
#pragma once

#include <string_view>

#include "tables/context.h"

namespace qv::shell {

// Shows text in the message bar now and keeps it there when the command
// returns to the menu, in place of the default text. The latest call wins.
void SayDone(tables::Context& ctx, std::string_view text);

// What the dispatcher does when a command returns to the menu:
// CloseNotes takes the progress note (OCONTINUE) and the cancel dialog
// (OKANCEL) off the screen for good (the next progress message opens the
// note afresh); RestoreMessageBar shows the command's SayDone line, or the
// default text when it left none, and forgets the line.
void CloseNotes(tables::Context& ctx);
void RestoreMessageBar(tables::Context& ctx);

}  // namespace qv::shell
