/*
 * Registers the start-up routines by name in the session's procedure registry, each a lambda that
 * turns positional arguments into calls of the shell's functions. One ShellState is made here and
 * shared by pointer among the lambdas that need it, so it lives as long as the registry holds them
 * and is returned to the caller as well. The Context is captured by reference and must outlive the
 * registered routines. MAIN runs the whole start-up through RunMain, which writes state's menu,
 * and BUILDMENU writes the same menu when called again.
 */
#include "shell/startup/procedures.h"

#include <cmath>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/runtime/args.h"
#include "platform/runtime/number.h"
#include "shell/messages/session_values.h"
#include "shell/startup/copy_file.h"
#include "shell/startup/dispatcher.h"
#include "shell/startup/handles.h"
#include "shell/startup/main_proc.h"
#include "shell/startup/menu_table.h"

namespace qv::shell {

namespace {

using rt::Session;
using rt::Value;
using Args = std::span<Value>;

// The menu BUILDMENU returns, as a handle.
class MenuObject : public rt::Object {
 public:
  explicit MenuObject(std::vector<gui::MenuItem> items) : items_(std::move(items)) {}
  std::string_view ClassName() const override { return "MENU"; }

 private:
  std::vector<gui::MenuItem> items_;
};

}  // namespace

std::shared_ptr<ShellState> RegisterStartupProcedures(tables::Context& ctx,
                                                      StartupOptions options) {
  auto state = std::make_shared<ShellState>();
  // Without a supplied lookup, environment variables come from the process through std::getenv.
  if (!options.getenv) options.getenv = [](const char* name) { return std::getenv(name); };
  state->options = std::move(options);
  rt::ProcedureRegistry& registry = ctx.session().procedures();
  registry.Register("MAIN", [&ctx, state](Session&, Args) -> Value {
    RunMain(ctx, *state);
    return Value();
  });
  registry.Register("ONPAINT", [&ctx](Session&, Args) -> Value {
    // ONPAINT draws nothing itself; it only asks the front end to repaint the main window.
    ctx.gui().RepaintMainWindow();
    return true;
  });
  registry.Register("COPYFILE", [&ctx, state](Session& session, Args args) -> Value {
    // A fifth argument that is not a meter handle gives a null meter to CopyFile; missing text
    // arguments read as text.
    return CopyFile(
        session, ctx.fs(), *state,
        CopyRequest{rt::TextArgAt(args, 0), rt::TextArgAt(args, 1), rt::TextArgAt(args, 2),
                    rt::TextArgAt(args, 3), MeterOf(ArgAt(args, 4))});
  });
  registry.Register("BUILDMENU", [&ctx, state](Session&, Args) -> Value {
    state->menu = BuildMenu(ctx, *state);
    // MenuObject's constructor takes the items by value, so the handle holds a copy of
    // state->menu, not a view of it.
    return rt::ObjectRef(std::make_shared<MenuObject>(state->menu));
  });
  registry.Register("INDENT", [&ctx](Session& session, Args) -> Value {
    // The level from the current menu row's MEN_DESC is doubled, made an integer and divided by 2
    // under the session's decimals setting, so INDENT returns a runtime number in half steps.
    const double level = Indent(MenuField(ctx, "MEN_DESC"));
    return rt::Divide(rt::IntegerNumber(level * 2), rt::IntegerNumber(2),
                      session.settings().decimals);
  });
  registry.Register("CHECK_PASS", [&ctx, state](Session&, Args args) -> Value {
    return CheckPass(ctx, *state, rt::TextArgAt(args, 0), ArgAt(args, 1));
  });
  registry.Register("STATUSLINE", [&ctx](Session&, Args args) -> Value {
    return StatusLine(ctx.gui(), rt::TextArgAt(args, 0));
  });
  return state;
}

}  // namespace qv::shell
