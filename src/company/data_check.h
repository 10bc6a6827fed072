// CHKDATA: the guard in front of the commands that work on an installation's
// data (choosing and setting up a company, the re-index and its structure
// printout, the data dictionary). Started where the current folder holds no
// installation (the installation media, say), or before a company has been
// chosen, such a command says once what is missing and what to do, and
// does nothing else.
#pragma once

#include <string_view>

#include "tables/context.h"

namespace qv::company {

enum class DataNeed {
  kInstallation,  // "I": the current folder holds an installation
  kCompany,       // "C": and one of its companies has been chosen
};

// The need a CHKDATA argument names: "C" a company, anything else an
// installation.
DataNeed DataNeedOf(std::string_view letter);

// True when the need is met. Otherwise one information message (no
// installation here, and where one is or how to make one; or "Choose the
// company first") and false.
bool CheckData(tables::Context& ctx, DataNeed need);

}  // namespace qv::company
