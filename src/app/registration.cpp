/*
 * Calls each subsystem's registration against the one Context in a fixed order and returns
 * start-up's shared state. Start-up registers before the installer because the installer's
 * registration takes that state; the about text is registered last.
 */
#include "app/registration.h"

#include "app/about.h"
#include "company/procedures.h"
#include "convert/procedures.h"
#include "install/procedures.h"
#include "print/procedures.h"
#include "shell/messages/procedures.h"
#include "tables/procedures.h"
#include "ui/procedures.h"

namespace qv::app {

std::shared_ptr<shell::ShellState> RegisterAllProcedures(tables::Context& ctx,
                                                         shell::StartupOptions options) {
  ui::RegisterUiProcedures(ctx.session().procedures(), ctx.gui());
  tables::RegisterTableProcedures(ctx);
  print::RegisterPrintProcedures(ctx);
  convert::RegisterConvertProcedures(ctx);
  company::RegisterCompanyProcedures(ctx);
  shell::RegisterMessageProcedures(ctx);
  std::shared_ptr<shell::ShellState> state =
      shell::RegisterStartupProcedures(ctx, std::move(options));
  install::RegisterInstallProcedures(ctx, *state);
  RegisterAboutText(ctx);
  return state;
}

}  // namespace qv::app
