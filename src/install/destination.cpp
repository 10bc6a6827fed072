/*
 * Defines the SETUP1 destination dialog and the rules for the folder text typed into it.
 * RegisterDestinationTemplate must run before AskDestination, which builds the dialog from that
 * template. AskDestination presets the drive list, folder field and shortcut box from a
 * Destination, and reads them back only when OK ended the modal run. LongFolder turns typed text
 * into a form that begins with a backslash. ShortFolder, FolderFault and IsDriveRoot take that
 * form; the last two share one walk that resolves empty, "." and ".." parts.
 */
#include "install/destination.h"

#include "platform/fs/win_path.h"
#include "platform/runtime/text.h"

namespace qv::install {

namespace {

constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kDriveList = 101;
constexpr int kFolderField = 102;
constexpr int kShortcutBox = 103;
// The longest last part that ShortFolder leaves whole.
constexpr size_t kShortPart = 8;

}  // namespace

void RegisterDestinationTemplate(gui::TemplateRegistry& registry) {
  using gui::ControlKind;
  using gui::ControlTemplate;
  using gui::Rect;
  registry.Register(gui::DialogTemplate{
      "SETUP1",
      "Destination Drive and Folder",
      Rect{0, 0, 206, 74},
      "MS Sans Serif",
      8,
      {ControlTemplate{0, ControlKind::kStatic, Rect{7, 7, 40, 8}, "Drive:"},
       ControlTemplate{kDriveList, ControlKind::kListBox, Rect{7, 17, 39, 37}, ""},
       ControlTemplate{0, ControlKind::kStatic, Rect{59, 7, 80, 8}, "Install in Folder:"},
       ControlTemplate{kFolderField, ControlKind::kEdit, Rect{59, 16, 136, 12}, ""},
       ControlTemplate{kOk, ControlKind::kButton, Rect{60, 35, 50, 14}, "&OK", true},
       ControlTemplate{kCancel, ControlKind::kButton, Rect{119, 35, 50, 14}, "&Cancel"},
       ControlTemplate{kShortcutBox, ControlKind::kCheckBox, Rect{7, 54, 107, 14},
                       "Place Shortcut on Desktop"}}});
}

bool AskDestination(gui::Gui& gui, Destination& destination) {
  auto made = gui.NewDialog("SETUP1");
  if (!made.ok()) return false;
  gui::Dialog& dialog = *made.value();
  dialog.title = "Destination Drive and Folder";
  dialog.font = gui::Font{"Ms Sans Serif", 0, -10, false};
  dialog.help_icon = false;
  dialog.centred = true;
  dialog.default_answer = gui::Answer{};  // unattended: the preset values, OK

  gui::Control& list = *dialog.Find(kDriveList);
  // Adds 24 one-letter items, C through Z. Each item is selected when it matches the preset drive
  // ignoring case, so a preset of "d" selects D.
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    list.items.emplace_back(1, letter);
    list.selected.push_back(rt::EqualsNoCase(std::string(1, letter), destination.drive));
  }
  gui::Control& field = *dialog.Find(kFolderField);
  field.value = destination.folder;
  gui::Control& box = *dialog.Find(kShortcutBox);
  box.checked = destination.shortcut;
  // The box can be checked but disabled; its checked state is still read back.
  box.enabled = destination.shortcut_box;

  bool confirmed = false;
  // Only OK sets confirmed. Cancel or any other close leaves it false, so destination stays
  // untouched.
  dialog.Find(kOk)->action = [&confirmed](gui::Dialog& d) {
    confirmed = true;
    d.End();
  };
  dialog.Find(kCancel)->action = [](gui::Dialog& d) { d.End(); };
  dialog.focus_id = kDriveList;
  gui.RunModal(dialog);
  if (!confirmed) return false;
  const std::vector<int> chosen = list.Selections();
  // Selections are used as 1-based (the first item, C, is 1). When several items are selected, the
  // first one wins.
  if (!chosen.empty()) destination.drive = list.items[static_cast<size_t>(chosen.front()) - 1];
  // The folder is read back only when the field holds text.
  if (field.value.IsString()) destination.folder = field.value.str();
  destination.shortcut = box.checked;
  return true;
}

std::string LongFolder(std::string_view typed) {
  // "  Quorvanta " becomes "\Quorvanta", and empty text becomes "\".
  std::string folder(rt::AllTrim(typed));
  if (folder.empty() || folder.front() != '\\') folder.insert(folder.begin(), '\\');
  return folder;
}

std::string ShortFolder(std::string_view long_folder) {
  // With no backslash, rfind gives npos and slash + 1 wraps to 0, so the whole text counts as the
  // last part. Only the last part is ever shortened: "\Quorvanta_Scheduler" (19 characters)
  // becomes "\Quorva~1".
  const size_t slash = long_folder.rfind('\\');
  const std::string_view last = long_folder.substr(slash + 1);
  std::string folder(long_folder.substr(0, slash + 1));
  if (last.size() > kShortPart) {
    folder += std::string(last.substr(0, 6)) + "~1";
  } else {
    folder += std::string(last);
  }
  return folder;
}

namespace {

// A long-form folder read part by part as Windows reads it: its fault, or
// how many levels below the root it ends.
struct FolderWalk {
  std::optional<std::string> fault;
  int depth = 0;
};

FolderWalk WalkFolder(std::string_view long_folder) {
  FolderWalk walk;
  size_t start = 1;  // after the leading backslash
  // Using <= lets a part that ends at the text's end be read. For "\a\..", the walk reads "a"
  // (depth 1) and then ".." (depth 0).
  while (start <= long_folder.size()) {
    size_t end = long_folder.find('\\', start);
    if (end == std::string_view::npos) end = long_folder.size();
    const std::string_view part = long_folder.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;  // doubled or trailing backslashes, as Windows reads them
    if (part == ".") continue;
    if (part == "..") {
      // Depth drops before the check, so "\.." is a fault at once, while "\a\.." ends at depth 0.
      if (--walk.depth < 0) {
        walk.fault = "a folder above the drive's root";
        return walk;
      }
      continue;
    }
    // Each real part goes through NameFault, and the first fault ends the walk.
    walk.fault = fs::NameFault(part);
    if (walk.fault) return walk;
    ++walk.depth;
  }
  return walk;
}

}  // namespace

std::optional<std::string> FolderFault(std::string_view long_folder) {
  return WalkFolder(long_folder).fault;
}

bool IsDriveRoot(std::string_view long_folder) {
  const FolderWalk walk = WalkFolder(long_folder);
  // A folder with a fault is never called a root: "\.." is a fault, not a root.
  return !walk.fault && walk.depth == 0;
}

}  // namespace qv::install
