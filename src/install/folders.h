// FT_MKDIR and CREATEFL: one folder, one empty file, by Windows path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/win_fs.h"

namespace qv::install {

// FT_MKDIR: creates one folder level; its parent must exist. True only when
// the folder was created (false also when it exists already).
bool MakeFolder(fs::WinFs& fs, std::string_view path);

// CREATEFL: creates the file empty (an existing one is emptied) and closes
// it. True when the file is there and empty afterwards; false when it could
// not be made (missing folder, a folder of that name, a file in use).
bool CreateEmptyFile(fs::WinFs& fs, std::string_view path);

// The names of the files matching pattern ("D:\\exe\*.*"), in listing
// order; none when the folder is missing.
std::vector<std::string> ListFiles(fs::WinFs& fs, std::string_view pattern);

}  // namespace qv::install
