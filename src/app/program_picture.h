// The program's picture: the 128-pixel PNG of its icon, built into the
// binary (program_picture.cpp is generated from packaging/icons/).
#pragma once

#include <string_view>

namespace qv::app {

std::string_view ProgramPicture();

}  // namespace qv::app
