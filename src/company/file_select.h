// MSB_SELECT: the file selection dialog "DX" of the re-index. A
// multi-selection list of the files and four buttons: re-index, print
// structures, select/deselect all, cancel. Copying or appending the tables
// of another company is not offered: no source company can be chosen, so
// those buttons would close the dialog and change nothing. XCANCEL is set
// while it is open and cleared by the two choices, so closing it any other
// way is a cancel (CANCELIT tells the user).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gui/dialog.h"
#include "tables/context.h"

namespace qv::company {

// Status texts of the buttons, by ID.
inline constexpr std::pair<int, const char*> kSelectButtonTexts[] = {
    {1, "Exit and re-index selected files."},
    {102, "Print Structure and Dictionary for Selected"},
    {105, "Select/Deselect All Files for Reindex"},
};

// The dialog ready to run: items listed, buttons wired. result receives
// " " or "P" from the two choices; selections the chosen item texts
// whichever way the dialog closes.
std::shared_ptr<gui::Dialog> NewSelectDialog(tables::Context& ctx,
                                             const std::vector<std::string>& items,
                                             std::shared_ptr<std::string> result,
                                             std::shared_ptr<std::vector<std::string>> selections);

// Runs the dialog centred and modal. The choice letter, or nullopt when it
// was cancelled. The title is not shown.
std::optional<std::string> MsbSelect(tables::Context& ctx, const std::vector<std::string>& items,
                                     std::vector<std::string>* selections);

}  // namespace qv::company
