// The destination of an install: the SETUP1 dialog (drive list, folder,
// desktop shortcut box) and the folder rules: the long form the copies use,
// the short form kept afterwards, and which folders a Windows drive can hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/gui/dialog_template.h"
#include "platform/gui/gui.h"

namespace qv::install {

// Registers the SETUP1 template (206 by 74 dialog units).
void RegisterDestinationTemplate(gui::TemplateRegistry& registry);

struct Destination {
  std::string drive = "C";  // one letter
  std::string folder;       // as typed, blank-padded to the field's length
  bool shortcut = true;
  bool shortcut_box = true;  // the box can be changed
};

// Shows SETUP1 modal, its fields preset from destination. True, with the
// fields read back, when it was closed by OK; false otherwise (destination
// unchanged). NotFound-free: the template must be registered.
bool AskDestination(gui::Gui& gui, Destination& destination);

// The folder trimmed and beginning with a backslash: "\Quorvanta_Scheduler".
std::string LongFolder(std::string_view typed);
// The long form with its last part, when longer than 8 characters, cut to
// its first 6 and "~1": "\Quorva~1".
std::string ShortFolder(std::string_view long_folder);
// Why a long-form folder cannot be a folder on a Windows drive (a character
// Windows forbids in names, a part that leads above the root, an empty or
// reserved part); nullopt when it can.
std::optional<std::string> FolderFault(std::string_view long_folder);
// Whether a long-form folder without fault names the drive's root itself
// ("\", an empty field, "\a\.."): no installation goes there.
bool IsDriveRoot(std::string_view long_folder);

}  // namespace qv::install
