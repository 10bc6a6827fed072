// Work-area and field functions, through the TableAccess the engine fills
// in. Without one, every area reads as empty: EOF() and BOF() true, RECNO()
// 0, ALIAS() "".
#include "platform/xbase/lib_args.h"
#include "platform/xbase/library.h"
#include "platform/xbase/work_area_functions.h"

namespace qv::xb {
namespace {

using rt::Value;
using Args = std::span<Value>;

// Null when the host has no tables. Every function below tests for that, so an engine without work
// areas still answers.
TableAccess* Tables(Evaluator& ev) { return ev.host().tables; }
// Area 0 stands in for the current area only when there are no tables, and it is never passed to a
// null TableAccess.
int Current(Evaluator& ev) { return Tables(ev) != nullptr ? Tables(ev)->CurrentArea() : 0; }

// Without tables EOF and BOF read true, so a record loop ends at once, while FOUND and DELETED
// read false.
Value FnEof(Evaluator& ev, Args) {
  return Value(Tables(ev) == nullptr || Tables(ev)->Eof(Current(ev)));
}
Value FnBof(Evaluator& ev, Args) {
  return Value(Tables(ev) == nullptr || Tables(ev)->Bof(Current(ev)));
}
Value FnFound(Evaluator& ev, Args) {
  return Value(Tables(ev) != nullptr && Tables(ev)->Found(Current(ev)));
}
Value FnDeleted(Evaluator& ev, Args) {
  return Value(Tables(ev) != nullptr && Tables(ev)->Deleted(Current(ev)));
}
Value FnRecNo(Evaluator& ev, Args) {
  return Value::Int(Tables(ev) != nullptr ? Tables(ev)->RecNo(Current(ev)) : 0);
}
Value FnRecCount(Evaluator& ev, Args) {
  return Value::Int(Tables(ev) != nullptr ? Tables(ev)->RecCount(Current(ev)) : 0);
}
Value FnFCount(Evaluator& ev, Args) {
  return Value::Int(Tables(ev) != nullptr ? Tables(ev)->FieldCount(Current(ev)) : 0);
}
Value FnUsed(Evaluator& ev, Args) { return Value(UsedNow(Tables(ev))); }
Value FnDbf(Evaluator& ev, Args) {
  return Value(Tables(ev) != nullptr ? Tables(ev)->Dbf(Current(ev)) : std::string());
}

// FIELD(n), FIELDNAME(n): 1-based; "" past the last field.
Value FnFieldName(Evaluator& ev, Args a) {
  // IntArg truncates, so FIELD(2.7) asks for field 2. The argument is 1-based and the TableAccess
  // index is 0-based, hence n - 1. Zero, a negative number, or one past FieldCount gives "".
  int64_t n = IntArg(ev, a, 0);
  if (Tables(ev) == nullptr || n < 1 || n > Tables(ev)->FieldCount(Current(ev))) return Value("");
  return Value(Tables(ev)->FieldName(Current(ev), static_cast<int>(n - 1)));
}

// ALIAS([area]) and SELECT([alias]) as work_area_functions.h gives them;
// an argument of another type is an argument error.
Value FnAlias(Evaluator& ev, Args a) {
  // Only a number names an area for ALIAS. A missing or NIL argument passes an empty Value, which
  // AliasOf reads as the selected area.
  if (Given(a, 0) && !a[0].IsNumber()) ev.ArgumentError();
  return Value(AliasOf(Tables(ev), Given(a, 0) ? a[0] : Value()));
}

Value FnSelect(Evaluator& ev, Args a) {
  // The type checks sit here because AreaNumberOf treats any type other than number or string as
  // NIL and returns the selected area.
  if (Given(a, 0) && !a[0].IsNumber() && !a[0].IsString()) ev.ArgumentError();
  return Value::Int(AreaNumberOf(Tables(ev), Given(a, 0) ? a[0] : Value()));
}

// LASTREC shares RECCOUNT's function, and FIELD shares FIELDNAME's.
constexpr Builtin kTableLibrary[] = {
    {"EOF", FnEof, 0},          {"BOF", FnBof, 0},         {"FOUND", FnFound, 0},
    {"DELETED", FnDeleted, 0},  {"RECNO", FnRecNo, 0},     {"RECCOUNT", FnRecCount, 0},
    {"LASTREC", FnRecCount, 0}, {"FCOUNT", FnFCount, 0},   {"USED", FnUsed, 0},
    {"DBF", FnDbf, 0},          {"FIELD", FnFieldName, 1}, {"FIELDNAME", FnFieldName, 1},
    {"ALIAS", FnAlias, 1},      {"SELECT", FnSelect, 1},
};

}  // namespace

std::span<const Builtin> TableLibrary() { return kTableLibrary; }

}  // namespace qv::xb
