// The verbs of xbtool, one function each, in a file of its own. Each takes the
// arguments after the verb and returns the process exit code.
#pragma once

#include <string>

#include "platform/fs/drive_map.h"
#include "platform/fs/env.h"

namespace qv::xbtool {

// A TABLE or BAG argument as a host path: Windows paths go through the
// drive map; the last name of a host path is found in any case.
Result<std::string> ToolHostPath(fs::Env& env, const std::string& path);  // verb_table.cpp
// The drive map from the environment, the current folder left unmapped
// when it holds a mapped drive.
Result<fs::DriveMap> ToolDriveMap();  // verb_table.cpp

// Tells s on standard error; returns the exit code of a failed verb.
int Fail(const Status& s);  // verb_table.cpp

// Two-digit years fall in the window that starts this many years before the
// current year, as at the program's start-up.
inline constexpr int kEpochYearsBack = 87;

int VerbEval(int argc, char** argv);  // verb_eval.cpp
int VerbTable(const char* verb, int argc,
              char** argv);  // verb_table.cpp: dump create pack zap check
int VerbIndex(const char* verb, int argc, char** argv);  // verb_index.cpp: index order seek
int VerbConvert(int argc, char** argv);                  // verb_convert.cpp

}  // namespace qv::xbtool
