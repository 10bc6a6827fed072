/*
 * Registers the UI routines with the runtime's procedure registry. The dialog routines are bound
 * to one Gui, which the lambdas capture by reference and which must outlive the registry's use of
 * them; the text helpers need no GUI. Arguments are read by position through rt::ArgAt and
 * rt::TextArgAt, and MSGGET, MSGGETCH and LISTSELALL write results back into the caller's argument
 * slots. Entry templates are registered before the routines, so MSGGET can find its dialogs.
 */
#include "ui/procedures.h"

#include "platform/runtime/args.h"
#include "platform/runtime/session.h"
#include "ui/colors.h"
#include "ui/dialog_helpers.h"
#include "ui/msg_get.h"
#include "ui/msg_wait.h"
#include "ui/text_helpers.h"

namespace qv::ui {

namespace {

using rt::Session;
using rt::Value;
using Args = std::span<Value>;

const Value& Arg(Args args, size_t i) { return rt::ArgAt(args, i); }

// The arguments a routine needs as text: anything else is the caller's fault.
[[noreturn]] void ArgumentError(std::string_view routine) {
  // Raised as a runtime error naming the routine, with generic code 1. Control never returns to
  // the caller.
  rt::ErrorInfo info;
  info.description = "Argument error";
  info.operation = std::string(routine);
  info.gen_code = 1;
  throw rt::RuntimeError(info);
}

void RegisterDialogs(rt::ProcedureRegistry& registry, gui::Gui& gui) {
  // MSGGET takes argument 0 as the title, 1 as the prompt, 2 as the value edited in place and 5 as
  // the picture; 3 and 4 are not read. The session variable OFONTMS12 replaces the default entry
  // font only when it holds a font.
  registry.Register("MSGGET", [&gui](Session& session, Args args) -> Value {
    MsgGetRequest request;
    request.title = rt::TextArgAt(args, 0);
    request.prompt = rt::TextArgAt(args, 1);
    request.picture = rt::TextArgAt(args, 5);
    if (const Value* f = session.Find("OFONTMS12")) {
      if (const gui::Font* font = gui::FontOf(*f)) request.font = *font;
    }
    // Without a value slot nothing is shown and the result is false. Otherwise the edited value
    // lands in args[2], where the caller sees it.
    if (args.size() < 3) return false;
    return MsgGet(gui, request, args[2]);
  });
  registry.Register("MSGGETCH", [&gui](Session&, Args args) -> Value {
    gui::Dialog* dialog = gui::DialogOf(Arg(args, 1));
    if (dialog == nullptr || args.size() < 3) return true;
    // A flag that is not a logical counts as false. It is written back as a logical either way.
    bool cancel = args[2].IsLogical() && args[2].logical();
    MsgGetCh(gui, *dialog, cancel);
    args[2] = cancel;
    return true;
  });
  registry.Register("MSGGETSTART", [](Session&, Args args) -> Value {
    if (gui::Dialog* dialog = gui::DialogOf(Arg(args, 0)))
      MsgGetStart(*dialog, rt::TextArgAt(args, 1));
    return true;
  });
  registry.Register("MSGINFORMATION", [&gui](Session& session, Args args) -> Value {
    return MsgInformation(gui, session, rt::TextArgAt(args, 0));
  });
  registry.Register("MSGWAIT", [&gui](Session&, Args args) -> Value {
    // The four arguments go to the note exactly as given, missing ones through ArgAt. The routine
    // returns an empty value.
    MsgWait(gui, WaitNote{Arg(args, 0), Arg(args, 1), Arg(args, 2), Arg(args, 3)});
    return Value();
  });
  registry.Register("HHCTRL",
                    [&gui](Session& session, Args) -> Value { return HhCtrl(gui, session); });
  registry.Register("LISTSELALL", [&gui](Session&, Args args) -> Value {
    const gui::ControlHandle* list = gui::ControlOf(Arg(args, 0));
    const Value& items = Arg(args, 1);
    // A non-array item argument means a count of 0. A missing or non-logical flag starts as true.
    const size_t count = items.IsArray() ? items.array()->items.size() : 0;
    bool flag = Arg(args, 2).IsLogical() ? Arg(args, 2).logical() : true;
    if (list != nullptr && list->control() != nullptr) {
      ListSelAll(gui, list->dialog(), *list->control(), count, flag);
    } else {
      flag = !flag;  // no list to show it on; the toggle still happens
    }
    // The toggled flag is written back only when the caller passed a third argument.
    if (args.size() >= 3) args[2] = flag;
    return true;
  });
}

void RegisterHelpers(rt::ProcedureRegistry& registry) {
  // Every colour-scheme routine is a stub that returns an empty string.
  for (std::string_view name : kColorSchemeNames) {
    registry.Register(name, [](Session&, Args) -> Value { return Value(""); });
  }
  registry.Register("Y_N", [](Session&, Args args) -> Value {
    // Y_N needs a logical, and PROPER and DOTS need a string; anything else raises the argument
    // error. T_F takes its argument as text and raises nothing.
    if (!Arg(args, 0).IsLogical()) ArgumentError("Y_N");
    return YesNo(Arg(args, 0).logical());
  });
  registry.Register("T_F",
                    [](Session&, Args args) -> Value { return TrueFalse(rt::TextArgAt(args, 0)); });
  registry.Register("PROPER", [](Session&, Args args) -> Value {
    if (!Arg(args, 0).IsString()) ArgumentError("PROPER");
    return Proper(Arg(args, 0).str());
  });
  registry.Register("DOTS", [](Session&, Args args) -> Value {
    if (!Arg(args, 0).IsString()) ArgumentError("DOTS");
    return Dots(Arg(args, 0).str());
  });
}

}  // namespace

void RegisterUiProcedures(rt::ProcedureRegistry& registry, gui::Gui& gui) {
  // Templates come before the dialog routines, because MSGGET looks them up by name when it runs.
  RegisterEntryTemplates(gui.templates());
  RegisterDialogs(registry, gui);
  RegisterHelpers(registry);
}

}  // namespace qv::ui
