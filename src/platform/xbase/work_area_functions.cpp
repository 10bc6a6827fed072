/*
 * Answers ALIAS, SELECT and USED over a TableAccess that may be null. Area numbers are checked
 * against kMaxAreaNumber before it is asked.
 */
#include "platform/xbase/work_area_functions.h"

#include "platform/runtime/text.h"

namespace qv::xb {

std::string AliasOf(const TableAccess* tables, const rt::Value& area) {
  if (tables == nullptr) return std::string();
  // A fractional number truncates, so ALIAS(2.9) reads area 2. A non-number, like 0, means the
  // selected area.
  const int64_t n = area.IsNumber() ? static_cast<int64_t>(area.num()) : 0;
  const int64_t which = n == 0 ? tables->CurrentArea() : n;
  if (which < 1 || which > kMaxAreaNumber) return std::string();
  return tables->Alias(static_cast<int>(which));
}

int64_t AreaNumberOf(const TableAccess* tables, const rt::Value& which) {
  if (tables == nullptr) return 0;
  if (which.IsNumber()) {
    const int64_t n = static_cast<int64_t>(which.num());
    return n >= 0 && n <= kMaxAreaNumber ? n : 0;
  }
  // Blanks around the alias are trimmed before the lookup.
  if (which.IsString()) return tables->AreaOf(rt::AllTrim(which.str()));
  return tables->CurrentArea();
}

bool UsedNow(const TableAccess* tables) {
  return tables != nullptr && tables->Used(tables->CurrentArea());
}

}  // namespace qv::xb
