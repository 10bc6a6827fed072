/*
 * Builds the three entry dialog templates and runs the one-field value prompt on top of them.
 * RegisterEntryTemplates has to run before MsgGet, because MsgGet asks the Gui for a dialog by the
 * name EntryTemplateFor picks and gives up with false when that name is unknown. Inside MsgGet,
 * one local cancel flag is shared by the field's valid action, both button actions and the check
 * after RunModal. The start action adds the prompt label first and the question band second, so
 * the band also pushes that label down.
 */
#include "ui/msg_get.h"

#include "platform/gui/units.h"
#include "platform/runtime/text.h"

namespace qv::ui {

namespace {

// Control ids shared by every template and by MsgGet's Find calls, which dereference the result
// without a null check.
constexpr int kConfirm = 1;
constexpr int kCancel = 2;
constexpr int kField = 101;
// Longest string MSGGET3's short field is chosen for.
constexpr size_t kShortString = 8;

// Every entry dialog gets the same three controls: two 50 by 14 buttons on row button_y and the
// edit field with its rectangle taken whole. Only the sizes and positions differ between
// templates.
gui::DialogTemplate EntryTemplate(const char* name, const char* caption, gui::Rect size, int ok_x,
                                  int cancel_x, int button_y, gui::Rect field) {
  using gui::ControlKind;
  using gui::ControlTemplate;
  return gui::DialogTemplate{
      name,
      caption,
      size,
      "MS Sans Serif",
      8,
      {ControlTemplate{kConfirm, ControlKind::kButton, gui::Rect{ok_x, button_y, 50, 14}, "A&xcept",
                       true},
       ControlTemplate{kCancel, ControlKind::kButton, gui::Rect{cancel_x, button_y, 50, 14},
                       "&Cancel", false},
       ControlTemplate{kField, ControlKind::kEdit, field, "", false}}};
}

}  // namespace

void RegisterEntryTemplates(gui::TemplateRegistry& registry) {
  // The width of the field follows the value's type: 230 for long strings, 90 for numbers, and 25
  // for dates and short strings.
  registry.Register(EntryTemplate("MSGGET1", "msgget1", gui::Rect{0, 0, 301, 59}, 12, 72, 38,
                                  gui::Rect{55, 14, 230, 12}));
  registry.Register(EntryTemplate("MSGGET2", "msgget2", gui::Rect{0, 0, 137, 62}, 3, 63, 29,
                                  gui::Rect{31, 5, 90, 12}));
  registry.Register(EntryTemplate("MSGGET3", "DIALOG_2", gui::Rect{0, 0, 243, 61}, 9, 69, 30,
                                  gui::Rect{52, 7, 25, 12}));
}

std::string EntryTemplateFor(const rt::Value& value) {
  // Numbers are tested first. A string of exactly 8 characters, such as "ABCDEFGH", gets MSGGET3,
  // and one of 9 gets MSGGET1. A logical or any other type gives "", so MsgGet shows nothing.
  if (value.IsNumber()) return "MSGGET2";
  if (value.IsDate()) return "MSGGET3";
  if (value.IsString()) return value.str().size() > kShortString ? "MSGGET1" : "MSGGET3";
  return "";
}

gui::Font EntryFont() { return gui::Font{"Ms Sans Serif", 0, -12, true}; }

bool MsgGetCh(gui::Gui& gui, gui::Dialog& dialog, bool& cancel) {
  if (gui.KeyDown(gui::Key::kEnter)) {
    cancel = false;
    dialog.End();
  }
  // Always true, so the field accepts whatever was typed. Without Enter down, the cancel flag
  // keeps its value.
  return true;
}

bool MsgGetStart(gui::Dialog& dialog, std::string_view prompt) {
  if (rt::AllTrim(prompt).empty()) return true;
  gui::Control label;
  label.kind = gui::ControlKind::kStatic;
  label.caption = std::string(prompt);
  const int x = gui::TextColumnToPixels(1);
  const int y = gui::TextRowToPixels(0.45);
  const gui::Control* field = dialog.Find(kField);
  // The label ends 4 units left of the field. Without a field it runs to the dialog width minus x.
  // A field that starts at or before x gives the label zero width rather than a negative one.
  const int right = field != nullptr ? field->rect.x - 4 : dialog.rect.width - x;
  label.rect = gui::Rect{x, y, right > x ? right - x : 0, 16};
  dialog.Add(std::move(label));
  return true;
}

bool ShowQuestion(gui::Dialog& dialog, std::string_view question) {
  if (rt::AllTrim(question).empty()) return true;
  constexpr int kBand = 22;  // one line of the entry font and a gap
  // Every control moves down 22, including a prompt label MsgGetStart has just added. The dialog
  // grows by the same 22, so the gaps below stay the same.
  for (gui::Control& c : dialog.controls()) c.rect.y += kBand;
  dialog.rect.height += kBand;
  gui::Control label;
  label.kind = gui::ControlKind::kStatic;
  label.caption = std::string(rt::AllTrim(question));
  const int x = gui::TextColumnToPixels(1);
  // The band's label has the same x margin on both sides and is 16 high, leaving 6 of the 22 as a
  // gap.
  label.rect = gui::Rect{x, 4, dialog.rect.width - 2 * x, kBand - 6};
  dialog.Add(std::move(label));
  return true;
}

bool MsgGet(gui::Gui& gui, const MsgGetRequest& request, rt::Value& value) {
  const std::string name = EntryTemplateFor(value);
  if (name.empty()) return false;
  auto made = gui.NewDialog(name);
  // The dialog object is owned by made until MsgGet returns, so the field reference read after
  // RunModal stays usable.
  if (!made.ok()) return false;  // the entry templates were not registered
  gui::Dialog& dialog = *made.value();
  bool cancel = true;

  dialog.title = request.title;
  dialog.font = request.font;
  // An unattended run ends with the answer left at its default, so the value comes back unchanged.
  dialog.default_answer = gui::Answer{};  // unattended: confirm the value unchanged
  gui::Control& field = *dialog.Find(kField);
  field.value = value;
  field.picture = request.picture;
  // These actions hold references to gui and the local cancel flag. They are sound only while
  // RunModal runs inside this call.
  field.valid = [&gui, &cancel](gui::Dialog& d) { return MsgGetCh(gui, d, cancel); };
  gui::Control& ok = *dialog.Find(kConfirm);
  ok.message = "Exit and Process Normally.  (we know the spelling is funny)";
  ok.action = [&cancel](gui::Dialog& d) {
    cancel = false;
    d.End();
  };
  gui::Control& no = *dialog.Find(kCancel);
  no.message = "Cancel the Process.";
  no.action = [&cancel](gui::Dialog& d) {
    cancel = true;
    d.End();
  };
  const std::string prompt = request.prompt;
  // Prompt and title are copied into the action, because it runs later, while the modal loop is
  // running.
  dialog.on_start = [prompt, question = request.title](gui::Dialog& d) {
    MsgGetStart(d, prompt);
    ShowQuestion(d, question);
  };
  dialog.focus_id = kField;
  dialog.centred = true;

  // Set to true right before the loop, so a dialog ended by the close box counts as cancelled.
  cancel = true;
  gui.RunModal(dialog);
  // Escape is let through even though the flag still says cancelled, so the edited field value is
  // stored then too.
  if (cancel && !gui.KeyDown(gui::Key::kEscape)) return false;
  value = field.value;
  return true;
}

}  // namespace qv::ui
