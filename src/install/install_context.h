// What the installer's routines share: the product context, the shell's
// state (COPYFILE's copy counter) and the hook through which the drive
// calls load their Windows library, which a test can make fail.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "shell/startup/shell_state.h"
#include "tables/context.h"

namespace qv::install {

// Loads a Windows library by name and gives its handle; 32 or less is a
// failure code, as Windows gives it.
using LibraryLoader = std::function<int64_t(std::string_view name)>;

struct InstallContext {
  tables::Context& ctx;
  shell::ShellState& shell;
  LibraryLoader load_library;  // unset: the port's own library always loads
};

}  // namespace qv::install
