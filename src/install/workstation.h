// TERMINAL and INSTALL_B: a workstation's program group with the
// instructions to reach the server's folder, and the backup utility copied
// into the Accessories folder. Both return to the menu.
#pragma once

#include "install/install_context.h"

namespace qv::install {

// TERMINAL: the program group under c:\windows\startm~1\programs unless its
// shortcut is there already, then the connection instructions and the
// completion message. Returns true.
bool Terminal(InstallContext& ic);

// INSTALL_B: false, after "For Windows 98 and ME only", when the Windows
// folder's name contains WINNT; else copies the media's backup\ folders to
// c:\progra~1\access~1\backup under the progress message and returns true.
bool InstallB(InstallContext& ic);

}  // namespace qv::install
