// The registration of the installer's routines under their names:
// INSTALL_S, MOVEFILES, FT_MKDIR, CREATEFL, DRIVES, GETLOCALDRIVES,
// GETDRIVETYPE, ACPGETDRIVES, ACPGETDRVTYPE, CURRDRIVE, TERMINAL, INSTALL_B;
// and the SETUP1 dialog template with the front end.
#pragma once

#include <memory>

#include "install/install_context.h"

namespace qv::install {

// ctx and shell must outlive the registry's use of these routines. Returns
// the state the routines share (kept alive by the registry as well), so a
// caller can set its library loader.
std::shared_ptr<InstallContext> RegisterInstallProcedures(tables::Context& ctx,
                                                          shell::ShellState& shell);

}  // namespace qv::install
