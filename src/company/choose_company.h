// SETCOMPANY(code): makes the company with that code current when the data
// folder holds it, for the menu's "Choose the company" row.
#pragma once

#include <string_view>

#include "tables/context.h"

namespace qv::company {

// When the data folder holds code's company table (code + ".co\company.dbf"):
// XXVCOID, XXCO and XXVCO name it, the company and readit tables of the
// former company are closed with their semaphores released, and the result
// is true. Otherwise one information box says the folder holds no such
// company and nothing changes. Blanks around code are ignored.
bool SetCompany(tables::Context& ctx, std::string_view code);

}  // namespace qv::company
