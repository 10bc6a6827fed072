// MOVEFILES: which files of the installation media go into which folder of
// the destination, per install mode, copied one by one with COPYFILE under
// the meter. The order of the copies matters: of two copies to the same
// name, the later one stays.
#pragma once

#include <string>

#include "install/install_context.h"
#include "platform/gui/meter.h"

namespace qv::install {

struct FileSetRequest {
  std::string source;       // the media's start folder with drive and trailing backslash
  std::string destination;  // from the drive's root, beginning with a backslash
  std::string drive;        // the destination drive's letter
  char mode = ' ';          // the install mode ("D", "S", "U", "P", "C")
  gui::Meter* meter = nullptr;
};

// Copies the mode's file set. Missing source folders list nothing; a
// missing target folder for the demo pictures or the drivers is created
// before the first copy into it; every other failing copy goes to the
// run-time error dialog through COPYFILE. Returns true.
bool MoveFiles(InstallContext& ic, const FileSetRequest& request);

}  // namespace qv::install
