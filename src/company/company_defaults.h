// What a new company starts with: the rental defaults saved in its
// "rental.mem", the fields of its company record and of the cash-sale
// customer. Tables of names and values, applied in order.
#pragma once

#include <string_view>
#include <vector>

#include "platform/rdd/work_area.h"
#include "platform/runtime/date.h"
#include "platform/runtime/session.h"
#include "platform/runtime/value.h"

namespace qv::company {

struct FieldDefault {
  std::string_view name;
  rt::Value value;
};

// RENTFLAG ... RENTPERDS with their defaults.
const std::vector<FieldDefault>& RentalDefaults();
// The company record's defaults, MSCURRMO and MSCURRYR excluded (they follow
// the working date).
const std::vector<FieldDefault>& CompanyRecordDefaults();
// The "CASH SALE" customer of clm for the working date.
std::vector<FieldDefault> CashSaleCustomer(rt::Date working_date);

// Stores every default in the current record (fields the table lacks are
// left out).
void PutDefaults(rdd::WorkArea& area, const std::vector<FieldDefault>& defaults);

}  // namespace qv::company
