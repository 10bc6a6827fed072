// MAIN, the routine the program runs in: the session variables, runtime
// settings, the copy of the 3-D controls library, the fonts and the main
// window with its menu, then the window's event loop until it closes.
#pragma once

#include "platform/gui/main_window.h"
#include "shell/startup/shell_state.h"
#include "tables/context.h"

namespace qv::shell {

// Title and default message-bar text of the main window.
inline constexpr std::string_view kMainTitle = "  Install    Quorvanta Scheduler";
inline constexpr std::string_view kMessageBarDefault =
    "Quorvanta Scheduler setup: choose a task from the menu";

// The main window's place: text rows 6 to 32, columns 25 to 77, a row 16
// and a column 8 pixels.
gui::Rect MainWindowRect();

// Every start-up step in order, then the event loop; returns when the main
// window has closed. A Quit answer or the orderly exit leaves by
// rt::QuitRequest. The steps, as the code marks them:
//    1 the Windows folder's name        2 AXX from "server"
//    3 the first session variables      4 deleted records hidden
//    5 the start drive and folder       6 the 3-D controls library copied
//    7 the fonts                        8 the two-digit year window
//    9 the remaining variables         10 time and command state
//   11 brush and icon                  12 the menu from the menu table
//   13 the title                       14 the message bar's default
//   15 the paint routine
void RunMain(tables::Context& ctx, ShellState& state);

// ONPAINT's drawing: "quorv.bmp" from the current folder at (0, 0), read
// anew at every paint; nothing when it is missing or no bitmap.
void PaintMainWindow(tables::Context& ctx, gui::Canvas& canvas);

}  // namespace qv::shell
