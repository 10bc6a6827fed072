/*
 * Implements the small helpers the commands share: fixed-width text, field reads that turn a
 * missing or mistyped field into a blank or false, wildcard erase, diagnostic notes, condition
 * checks, zap, and modal dialogs driven by the readit table. Every note passes through Show. Show
 * uses an information box only when QUORVANTA_NOTES is "boxes"; otherwise it writes to the message
 * bar and, when one is set, the context's note log. Mg and ReadIt each remember the selected area
 * before evaluating expressions, opening readit or running a dialog, and select it again
 * afterwards.
 */
#include "tables/utilities.h"

#include <cstdlib>

#include "platform/gui/dialog.h"
#include "platform/runtime/number.h"
#include "platform/runtime/text.h"
#include "platform/xbase/expr.h"
#include "platform/xbase/value_text.h"
#include "tables/disk_step.h"
#include "tables/notices.h"
#include "tables/session_state.h"
#include "tables/standard_tables.h"
#include "tables/table_writes.h"
#include "tables/usit.h"
#include "ui/dialog_helpers.h"
#include "ui/text_helpers.h"

namespace qv::tables {

namespace {

// A diagnostic note must never stop a run waiting for a click (a conversion
// runs overnight): it goes to the message bar and the job's log. The boxes
// are there for a developer who asks for them.
bool NotesAsBoxes() {
  // Read on each call rather than cached.
  const char* setting = std::getenv("QUORVANTA_NOTES");
  return setting != nullptr && std::string_view(setting) == "boxes";
}

void Show(Context& ctx, std::string_view text) {
  if (NotesAsBoxes()) {
    ui::MsgInformation(ctx.gui(), ctx.session(), text);
    return;
  }
  ctx.gui().SetMessageBar(text);
  if (ctx.note_log()) ctx.note_log()(text);
}

// "NAME" + its line 5 wide, for the routine n frames out from MG's caller.
std::string Caller(const std::vector<rt::CallFrame>& frames, size_t n) {
  // Past the last frame, the name and line become five blanks, so a short call stack still gives a
  // note of fixed layout.
  if (n >= frames.size()) return std::string(5, ' ');
  // The line number is formatted by rt::Str to width 5 with no decimals.
  return frames[n].procedure + rt::Str(frames[n].line, 5, 0);
}

std::string CurrentAlias(Context& ctx) { return ctx.workspace().Alias(); }

// Runs a code block with the dialog as its argument; NIL and non-blocks do
// nothing and count as true.
bool RunBlock(Context& ctx, const rt::Value& block, const rt::Value& dialog) {
  if (!block.IsBlock()) return true;
  rt::Value arg = dialog;
  // The dialog is passed as the block's only argument, through a local copy because Call takes a
  // mutable span.
  const rt::Value result = block.block()->Call(ctx.session(), std::span<rt::Value>(&arg, 1));
  // Only a logical false counts as failure; NIL, numbers or text returned by the block count as
  // true.
  return !result.IsLogical() || result.logical();
}

}  // namespace

std::string FieldText(rdd::WorkArea& area, std::string_view field) {
  Result<rt::Value> v = area.Get(field);
  return v.ok() && v->IsString() ? v->str() : std::string();
}

std::string FillIt(std::string_view text, int width) {
  // A negative width gives an empty string. Longer text is cut, e.g. "ABCDEF" at width 4 gives
  // "ABCD".
  std::string out(text.substr(0, width < 0 ? 0 : static_cast<size_t>(width)));
  // Shorter text is padded with blanks, e.g. "AB" at width 4 becomes "AB  ".
  out.resize(width < 0 ? 0 : static_cast<size_t>(width), ' ');
  return out;
}

// The result is discarded, so no match or a failed erase passes silently.
void EraseFl(Context& ctx, std::string_view pattern) { (void)ctx.fs().EraseMatching(pattern); }

bool Mg(Context& ctx, const rt::Value& value) {
  // The evaluated expression may select another area; the note must not.
  rdd::Workspace& ws = ctx.workspace();
  const int before = ws.current();
  if (value.IsNil()) {
    std::vector<rt::CallFrame> frames = ctx.session().Frames();
    // Skips MG's own frames, so the note names the routine that called MG and that routine's
    // caller; if every frame is MG, both parts are blanks.
    size_t first = 0;
    while (first < frames.size() && frames[first].procedure == "MG") ++first;
    Show(ctx, "Debug...Called from " + Caller(frames, first) + " " + Caller(frames, first + 1));
  } else if (value.IsString() && !value.str().empty() && value.str()[0] == '.') {
    // The leading dot is dropped, and the rest goes through ui::Dots before evaluation.
    const rt::Value result = xb::EvalText(ctx.host(), ui::Dots(value.str().substr(1)));
    Show(ctx, "Debug..." + xb::ValueText(result));
  } else if (value.IsString()) {
    Show(ctx, ui::Dots(value.str()));
  } else {
    Show(ctx, xb::ValueText(value));
  }
  // Reselected only when the evaluation moved the selection.
  if (ws.current() != before) (void)ws.SelectArea(before);
  return true;
}

bool ReadIt(Context& ctx, const rt::Value& dialog, int record, bool centred, const rt::Value& init,
            const rt::Value& valid) {
  rt::Session& session = ctx.session();
  rdd::Workspace& ws = ctx.workspace();
  // Both the alias and the number are kept: reselect prefers the alias and uses the number only
  // when no table was selected at the start.
  const std::string remembered = CurrentAlias(ctx);
  const bool track = SwitchVar(session, "XXVREADIT");
  std::string process;
  const int before = ws.current();
  // Usit runs only when SelectIt returns false, opening readit with the XXVCO value as its place.
  if (SelectIt(ctx, "readit") || Usit(ctx, "readit", rt::Value(TextVar(session, "XXVCO")))) {
    if (rdd::WorkArea* readit = ws.Area(ws.AreaOf("READIT"))) {
      (void)readit->GoTo(record < 0 ? 0 : static_cast<uint32_t>(record));
      process = FieldText(*readit, "PROCESS");
      const std::string preprocess = FieldText(*readit, "PREPROCESS");
      // PREPROCESS sets PROCESSNO before the dialog and PROCESS sets it after, only while the
      // XXVREADIT switch is on; a blank value leaves PROCESSNO as it was.
      if (!rt::AllTrim(preprocess).empty() && track)
        SessionVar(session, "PROCESSNO") = rt::Value(preprocess);
    }
  }
  // If the remembered alias is no longer open, the selection is left where it is.
  const auto reselect = [&] {
    if (!remembered.empty() && ws.AreaOf(remembered) > 0) {
      (void)ws.SelectArea(ws.AreaOf(remembered));
    } else if (remembered.empty()) {
      (void)ws.SelectArea(before);
    }
  };
  // Runs before the dialog so the init and valid blocks start on the caller's table, and again
  // after it because the blocks may select other areas.
  reselect();
  if (gui::Dialog* d = gui::DialogOf(dialog)) {
    d->centred = centred;
    if (init.IsBlock())
      d->on_init = [&ctx, init, dialog](gui::Dialog&) { RunBlock(ctx, init, dialog); };
    if (valid.IsBlock()) {
      // valid passes on RunBlock's result, which is false only when the block returns a logical
      // false.
      d->valid = [&ctx, valid, dialog](gui::Dialog&) { return RunBlock(ctx, valid, dialog); };
    }
    // When the value holds no Dialog, nothing is shown, but PROCESSNO and the selection are still
    // handled.
    ctx.gui().RunModal(*d);
  }
  if (!rt::AllTrim(process).empty() && track) SessionVar(session, "PROCESSNO") = rt::Value(process);
  reselect();
  return true;
}

rt::Value CheckIt(Context& ctx, const rt::Value& condition, std::string_view text, double seconds) {
  // Only a logical false alerts; NIL and non-logical conditions pass silently and are returned
  // unchanged.
  if (condition.IsLogical() && !condition.logical()) TimedNote(ctx, text, seconds, "Alert");
  return condition;
}

rt::Value CheckData(Context& ctx, std::string_view expression, std::string_view message) {
  const rt::Value value = xb::EvalText(ctx.host(), expression);
  // Message 208 appears only for a logical false; any result is returned unchanged.
  if (value.IsLogical() && !value.logical()) Inform(ctx, message, 208);
  return value;
}

bool DbZap(Context& ctx) {
  rdd::WorkArea* area = ctx.workspace().Area();
  if (area == nullptr) return true;
  // Given up, the table keeps its records; ZAP itself reports nothing.
  (void)RunDiskStep(ctx, DiskStep::kZap, TableFileName(ctx, *area),
                    [&] { return area->table().Zap(); });
  (void)area->GoTop();
  return true;
}

bool MAlias(Context& ctx) {
  rdd::WorkArea* area = ctx.workspace().Area();
  // With no table selected, the alias part is empty and the record shows as 0.
  Show(ctx, CurrentAlias(ctx) + " Record: " + rt::Str(area ? area->RecNo() : 0, 10, 0));
  return true;
}

// Goes through Mg, so the alias text has its blanks turned into dots, unlike MgD, which shows it
// as is.
bool MgAlias(Context& ctx) { return Mg(ctx, rt::Value("look at " + CurrentAlias(ctx))); }

bool MgD(Context& ctx) {
  Show(ctx, "look at " + CurrentAlias(ctx));
  return true;
}

bool FieldTrue(rdd::WorkArea& area, std::string_view field) {
  Result<rt::Value> v = area.Get(field);
  return v.ok() && v->IsLogical() && v->logical();
}

void PutField(rdd::WorkArea& area, std::string_view field, const rt::Value& value) {
  // On EOF nothing to change; the write that counts is the close, which reports.
  if (area.FieldPos(field) > 0) (void)area.Put(field, value);
}

void SkipWhile(rdd::WorkArea& area, const std::function<bool()>& same) {
  // The first skip always happens, so the starting row is never tested; the loop stops on the
  // first row same() rejects, at EOF, or on a failed skip.
  do {
    if (!area.Skip(1).ok()) return;
  } while (!area.Eof() && same());
}

}  // namespace qv::tables
