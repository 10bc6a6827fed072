// Company setup: MSC makes the company folder of the code in ID with its nine
// subfolders, the company record and its defaults, the company tables from
// the data folder's templates as the file dictionary says, ckj1 with its bag,
// the rental defaults, the company's entries in sm, serve and flags, and
// (CASHSALE) the cash-sale customer as record 1 of the customer table.
// Setting up an existing code again replaces its tables by the templates;
// the menu guards against that (new_company_check.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/date.h"
#include "platform/runtime/value.h"
#include "tables/context.h"

namespace qv::company {

// The month and year a new company's books start in: those of the working
// date + 31 days (a December date gives January of the next year).
struct FirstPeriod {
  int month = 0;
  int year = 0;
};
FirstPeriod FirstPeriodOf(rt::Date working_date);

// MSC: reads ID, XXVDATE, XXVTERMNO, XXVMLTUSR; afterwards the new company is
// current (XXVCOID, XXVCO, XXCO) and ALLFLAG is "Y". Returns true. False
// when the company record could not be made: the company folder is then
// removed again if this setup created it (so is it when a run-time error or
// the end of the run leaves the setup before that point).
bool Msc(tables::Context& ctx);

// CASHSALE: the cash-sale customer becomes record 1 of the current company's
// clm, followed by the former customers in order; "0.bmp" and "color.mem"
// are copied into the company folder. The scratch table it builds in
// (tftemp + workstation) is removed afterwards.
void CashSale(tables::Context& ctx);

// The subfolders every company folder gets.
inline constexpr const char* kCompanySubfolders[] = {
    "ap", "cr", "gl", "payroll", "clmfoto", "invfoto", "venfoto", "prmfoto", "smfoto"};

}  // namespace qv::company
