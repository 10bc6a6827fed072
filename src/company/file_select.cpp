/*
 * Builds and runs the re-index file selection dialog. NewSelectDialog fills list 101 and wires
 * each button to write through the shared result and selections, which stay alive because the
 * actions hold them. MsbSelect makes those two, raises XCANCEL before the modal run and reads both
 * afterwards. The two choice buttons clear XCANCEL and store their letter, and Cancel sets it. The
 * valid handler copies the selected texts on every close, and CANCELIT then decides between the
 * letter and nullopt.
 */
#include "company/file_select.h"

#include "platform/gui/gui.h"
#include "platform/runtime/procedures.h"
#include "shell/messages/session_values.h"
#include "tables/session_state.h"
#include "tables/utilities.h"
#include "ui/dialog_helpers.h"

namespace qv::company {

namespace {

// IDs of the list and of the select-all button in the "DX" dialog; buttons 1, 102 and 2 are used
// by number below.
constexpr int kList = 101;
constexpr int kSelectAll = 105;

void SetCancel(rt::Session& session, bool on) {
  tables::SessionVar(session, "XCANCEL") = rt::Value(on);
}

}  // namespace

std::shared_ptr<gui::Dialog> NewSelectDialog(tables::Context& ctx,
                                             const std::vector<std::string>& items,
                                             std::shared_ptr<std::string> result,
                                             std::shared_ptr<std::vector<std::string>> selections) {
  rt::Session& session = ctx.session();
  Result<std::shared_ptr<gui::Dialog>> made = ctx.gui().NewDialog("DX");
  if (!made.ok()) return nullptr;
  std::shared_ptr<gui::Dialog> dialog = *made;
  dialog->font = shell::FontVar(session, "OFONTMS9");
  // Unattended, the list is closed as Cancel would close it.
  dialog->default_answer = gui::ParseAnswer("cancel").value();
  gui::Control* list = dialog->Find(kList);
  // A dialog without the list is not returned at all, so MsbSelect gives nullopt.
  if (list == nullptr) return nullptr;
  list->items = items;
  // One flag per item, so every row starts unselected.
  list->selected.assign(items.size(), false);
  list->font = shell::FontVar(session, "FNTCOUR11");
  for (const auto& [id, text] : kSelectButtonTexts) {
    if (gui::Control* button = dialog->Find(id)) button->message = text;
  }
  const auto store = [selections](gui::Dialog& d) {
    selections->clear();
    if (gui::Control* l = d.Find(kList)) {
      // Selections() is indexed from 1 here: selection 1 yields items[0].
      for (int n : l->Selections()) selections->push_back(l->items[static_cast<size_t>(n - 1)]);
    }
  };
  for (const auto& [id, letter] : {std::pair{1, " "}, std::pair{102, "P"}}) {
    gui::Control* button = dialog->Find(id);
    if (button == nullptr) continue;
    // session is captured by reference, so the dialog must not outlive it; the letter is copied
    // into a string the action owns.
    button->action = [&session, result, choice = std::string(letter)](gui::Dialog& d) {
      SetCancel(session, false);
      *result = choice;
      d.End();
    };
  }
  if (gui::Control* all = dialog->Find(kSelectAll)) {
    // The flag is shared with the action, so its state carries from one click to the next.
    auto flag = std::make_shared<bool>(true);
    all->action = [&ctx, flag, count = items.size()](gui::Dialog& d) {
      if (gui::Control* l = d.Find(kList)) ui::ListSelAll(ctx.gui(), d, *l, count, *flag);
    };
  }
  if (gui::Control* cancel = dialog->Find(2)) {
    cancel->action = [&session](gui::Dialog& d) {
      SetCancel(session, true);
      d.End();
    };
  }
  // Always accepts, so the chosen texts are stored however the dialog closes, a cancel included.
  dialog->valid = [store](gui::Dialog& d) {
    store(d);
    return true;
  };
  return dialog;
}

std::optional<std::string> MsbSelect(tables::Context& ctx, const std::vector<std::string>& items,
                                     std::vector<std::string>* selections) {
  rt::Session& session = ctx.session();
  auto result = std::make_shared<std::string>(" ");
  auto chosen = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<gui::Dialog> dialog = NewSelectDialog(ctx, items, result, chosen);
  if (dialog == nullptr) return std::nullopt;
  // Raised before the run, so any close other than buttons 1 and 102 leaves it set.
  SetCancel(session, true);
  tables::ReadIt(ctx, rt::ObjectRef(dialog), 0, true, rt::Value(), rt::Value());
  if (selections != nullptr) *selections = *chosen;
  const rt::Value cancelled = rt::Call(session, "CANCELIT", {});
  // Only a logical true from CANCELIT cancels; otherwise the stored letter, " " by default, is
  // returned.
  if (cancelled.IsLogical() && cancelled.logical()) return std::nullopt;
  return *result;
}

}  // namespace qv::company
