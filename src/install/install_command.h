// INSTALL_S: puts the product on a drive and folder the user chooses, in
// the mode of the menu row (XXVKEY): with demo data ("D"), new ("S"), as an
// update ("U"), the payroll tax tables ("P"), or for a conversion ("C").
// Every refusal comes before any folder is created or file copied.
#pragma once

#include "install/install_context.h"
#include "platform/runtime/value.h"

namespace qv::install {

// REQUIRES: runs in INSTALL_S's own call frame (the registry's), whose
// privates DEST_DRIVE, DEST_DIR, DEST_DIRR, SHORTCUT and HEADING it creates.
// Returns false when the "P" question or the dialog was declined, else true
// (NIL for a key that names no mode). Every mode but "C" closes the main
// window when done or when the drive has too little space.
rt::Value InstallS(InstallContext& ic);

}  // namespace qv::install
