// ALIAS, SELECT and USED as both the expression library and the procedure
// registry offer them: one behaviour, whichever way a caller reaches it.
// tables may be null (no work areas): every area reads as empty.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/value.h"
#include "platform/xbase/table_access.h"

namespace qv::xb {

// The highest area number the functions accept.
inline constexpr int64_t kMaxAreaNumber = 65535;

// ALIAS([area]): the alias of the area numbered (NIL or 0: the selected
// one); "" for an empty area or a number out of range.
std::string AliasOf(const TableAccess* tables, const rt::Value& area);
// SELECT([alias]): the selected area for NIL; the area holding an alias (0
// when none); a number is the area it names, 0 when out of range.
int64_t AreaNumberOf(const TableAccess* tables, const rt::Value& which);
// USED(): a table is open in the selected area.
bool UsedNow(const TableAccess* tables);

}  // namespace qv::xb
