// The registration of the company subsystem's routines under their names:
// MSC and CASHSALE (company_setup.h), CHKNEWCO (new_company_check.h), MSB_F
// (reindex.h), MSB_SELECT (file_select.h), FILEINDEX (bag_build.h),
// SETCOMPANY (choose_company.h), CHKDATA (data_check.h).
#pragma once

#include "tables/context.h"

namespace qv::company {

// ctx must outlive the registry's use of these routines.
void RegisterCompanyProcedures(tables::Context& ctx);

}  // namespace qv::company
