/*
 * The fixed table of install modes, looked up by the menu row's key.
 */
#include "install/install_modes.h"

namespace qv::install {

namespace {

// CheckTarget compares a drive's free bytes against this for 'D', 'S' and 'C', so 12,500,000 free
// bytes refuse with a "13 MegaBytes Required" message.
constexpr uint64_t kNewInstallBytes = 13000000;
constexpr uint64_t kUpdateBytes = 5000000;

// Rows follow InstallMode's field order: key, heading, opening, said_first, preset, shortcut_box,
// check, bytes_needed, new_install, returns_to_menu; only 'C' leaves preset false and returns to
// the menu.
const InstallMode kModes[] = {
    {'D', "Installing Quorvanta with Demo Data", Opening::kNothing, "", true, true,
     Check::kNotInstalled, kNewInstallBytes, true, false},
    {'S', "Installing new Quorvanta Scheduler", Opening::kNothing, "", true, true,
     Check::kNotInstalled, kNewInstallBytes, true, false},
    {'U', "Updating Existing Quorvanta Scheduler", Opening::kInformation,
     "Before proceeding make sure you exit \r\n  Quorvanta on all Work Stations.", true, false,
     Check::kInstalled, kUpdateBytes, false, false},
    {'P', "Updating Quorvanta Payroll Tax Tables", Opening::kQuestion,
     "This will delete all state and federal payroll tax tables\r\n and will replace them with "
     "federal and New Mexico tables\r\n for the current year...Proceed?",
     true, false, Check::kNone, kUpdateBytes, false, false},
    {'C', "Installing Quorvanta for Windows", Opening::kInformation,
     "Please exit Quorvanta on all Work Stations now.", false, true, Check::kNotInstalled,
     kNewInstallBytes, true, true},
};

}  // namespace

// A key that no row has returns nullptr, such as the blank that an empty XXVKEY gives.
const InstallMode* FindInstallMode(char key) {
  for (const InstallMode& mode : kModes) {
    if (mode.key == key) return &mode;
  }
  return nullptr;
}

}  // namespace qv::install
