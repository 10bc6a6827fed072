// Tables for converter tests: made and read through the engine in a
// temporary folder.
#pragma once

#include <string>
#include <vector>

#include "platform/rdd/dbf_format.h"
#include "platform/rdd/workspace.h"
#include "platform/runtime/value.h"

namespace qv::convert::testing {

struct Row {
  std::vector<rt::Value> values;  // by field order; NIL leaves a field blank
  bool deleted = false;
};

// Creates (or replaces) the table at host path with these rows.
void MakeTable(rdd::Workspace& ws, const std::string& path,
               const std::vector<rdd::FieldSpec>& fields, const std::vector<Row>& rows = {});
// Every record's values in record order (deleted ones too).
std::vector<std::vector<rt::Value>> ReadTable(rdd::Workspace& ws, const std::string& path);
// A value as text for comparisons: C as stored trimmed on the right, N as a
// plain number, D as YYYYMMDD ("" empty), L as T/F.
std::string Show(const rt::Value& v);
// Whole table shown row by row, fields joined by "|".
std::vector<std::string> Rows(rdd::Workspace& ws, const std::string& path);

}  // namespace qv::convert::testing
