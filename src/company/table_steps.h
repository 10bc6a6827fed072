// The table steps the company commands take through the engine, on names as
// the program writes them ("1.co\glm", "tftemm1"): opening into a chosen
// area, copying structures and tables, appending, and field access that
// reads a missing field as blank. A platform failure goes to the run-time
// error dialog (Retry tries again, Default carries on, Quit ends the run).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/rdd/work_area.h"
#include "platform/runtime/value.h"
#include "tables/context.h"
#include "tables/utilities.h"

namespace qv::company {

// The host path of a file named as the program names it; ext is added when
// the name has none. "" when the name cannot be resolved.
std::string HostPath(tables::Context& ctx, std::string_view name, std::string_view ext = ".dbf");

// Runs op until it succeeds or the user gives up in the run-time error
// dialog (description such as "Copy error", file as the program names it).
// True when op succeeded in the end.
bool Retrying(tables::Context& ctx, std::string_view description, std::string_view file,
              const std::function<Status()>& op);

// Opens table in area number area (0: the lowest free one), which becomes
// current. LockBusy when another opener keeps it out; the area is then empty.
Status OpenInArea(tables::Context& ctx, int area, std::string_view table, std::string_view alias,
                  bool exclusive);

// COPY STRUCTURE TO / COPY TO / APPEND FROM for the current area. True when
// it was done.
bool CopyStructureTo(tables::Context& ctx, std::string_view target);
bool CopyRecordsTo(tables::Context& ctx, std::string_view target);
bool AppendRecordsFrom(tables::Context& ctx, std::string_view source);

// A field's text is tables::FieldText; its logical value (false when the
// field is missing or no logical):
using tables::FieldText;
bool FieldTrue(rdd::WorkArea& area, std::string_view field);
// Stores value; a missing field or a refused write is left alone.
void PutField(rdd::WorkArea& area, std::string_view field, const rt::Value& value);

// The result's value, or fallback when it failed.
template <typename T, typename U>
T ValueOr(const Result<T>& result, U fallback) {
  return result.ok() ? result.value() : T(fallback);
}

// Skips forward until the current row leaves what same() holds for, or the
// end of the table.
void SkipWhile(rdd::WorkArea& area, const std::function<bool()>& same);

}  // namespace qv::company
