// Where the program starts: the current folder when it holds the media's
// menu table, as on the media itself or in a build; otherwise an installed
// program starts in its installed media (found beside its own binary), so
// that the desktop's application menu or a shell in any folder starts it
// with no set-up.
#pragma once

#include <string>

#include "platform/fs/env.h"

namespace qv::app {

// The installed media of the program whose binary is exe_path (absolute):
// <bindir>/<build::kBinToData>/media, normalised; "" when that folder holds
// no menu table (a program run from its build folder).
std::string InstalledMedia(fs::Env& env, const std::string& exe_path);

// cwd, unless it holds no menu table and an installed media exists: then
// that media.
std::string StartFolder(fs::Env& env, const std::string& cwd, const std::string& exe_path);

// The absolute path of this process's binary ("" when the system does not
// tell it).
std::string SelfExecutable(fs::Env& env);

}  // namespace qv::app
