// The data folder is the current folder; it belongs to an installation when
// it holds the company table. Started on the installation media (a disc, or
// a folder every later install copies from), the current folder is no
// installation's: log files then go to the user's runtime folder, so that
// nothing is ever written into the media.
#pragma once

#include <string>
#include <string_view>

#include "tables/context.h"

namespace qv::tables {

inline constexpr char kCompanyTableFile[] = "company.dbf";

// Whether the current folder holds an installation's data (its company table).
bool HoldsInstallation(Context& ctx);

// The host path a log file named name is written to: in the data folder of
// an installation, else in the user's runtime folder (RuntimeFolderFromProcess,
// made when missing). "" when neither can be had; the caller then writes
// nothing.
std::string LogFileHost(Context& ctx, std::string_view name);

}  // namespace qv::tables
