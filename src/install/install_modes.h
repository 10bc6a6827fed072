// The install modes: what each one says first, presets, checks, copies and
// how it ends. The mode is the menu row's key (XXVKEY).
#pragma once

#include <cstdint>
#include <string>

namespace qv::install {

enum class Opening { kNothing, kInformation, kQuestion };
enum class Check { kNotInstalled, kInstalled, kNone };

struct InstallMode {
  char key = ' ';
  const char* heading = "";  // the meter's text
  Opening opening = Opening::kNothing;
  const char* said_first = "";  // the information or question before the dialog
  bool preset = true;           // presets the destination (all but "C")
  bool shortcut_box = true;     // the desktop shortcut can be chosen
  Check check = Check::kNone;
  uint64_t bytes_needed = 0;
  bool new_install = true;       // program group shortcuts and hints ("D", "S", "C")
  bool returns_to_menu = false;  // "C" goes back to the conversion
};

// The mode of key, nullptr for a key that names none.
const InstallMode* FindInstallMode(char key);

}  // namespace qv::install
