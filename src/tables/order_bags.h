// Index bags by the product's conventions: adding one to a work area's order
// list by the name the program gives it (folder and extension optional;
// ".cdx" is added), building one afresh as the file dictionary names it, and
// the dictionary's key and variant-name rules.
#pragma once

#include <string>
#include <string_view>

#include "platform/rdd/order.h"
#include "platform/rdd/work_area.h"
#include "tables/context.h"

namespace qv::tables {

// ORDLISTADD: a bag that cannot be opened goes to the run-time error dialog
// (Retry tries again; Default carries on without it). True when added.
bool AddOrderBag(Context& ctx, rdd::WorkArea& area, std::string_view bag);

// Replaces the bag at host path bag_path by a bag holding one order of spec
// built over area's table; the bag stays open in area, its order
// controlling. The new bag is written beside the old and renamed over it
// only when complete, so a crash or a stopped build leaves the bag as it
// was. A bag named after the table becomes its structural bag, named as the
// table's file is; a file of that name in another case beside it (a stale
// copy) is removed. Cancelled when progress stopped the build.
// REQUIRES: area's table open exclusively.
Status ReplaceBag(rdd::WorkArea& area, const std::string& bag_path, const rdd::OrderSpec& spec,
                  const rdd::BuildProgress& progress);

// A key holding "FIELD(" (any case) at 1-based position p becomes its first
// p - 2 characters + "+" + second_field; other keys stay as they are.
std::string CompleteFieldKey(std::string_view key, std::string_view second_field);

// Name of numbered variant digit of a table or bag: T_digit for company
// tables, T + digit otherwise.
std::string VariantName(std::string_view name, bool company, int digit);

}  // namespace qv::tables
