// ABOUTTEXT(): the text of the about box (message 238 of the message
// table): the program and its version, the build date, the Qt version, the
// data folder and the drive map in use. The app layer answers it because
// it alone knows the build, the front end and the drive map together.
#pragma once

#include <string>

#include "tables/context.h"

namespace qv::app {

// Lines separated by CR LF, as the message table's texts are.
std::string AboutText(tables::Context& ctx);

// Registers ABOUTTEXT().
void RegisterAboutText(tables::Context& ctx);

}  // namespace qv::app
