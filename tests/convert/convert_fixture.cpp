/*
 * Builds tables through an engine workspace and reads them back for tests. MakeTable creates a
 * table, opens it in a new area, then appends and fills each row before closing it. ReadTable
 * opens the table read-only and collects every record's values. Rows renders ReadTable's output
 * through Show.
 */
#include "convert_fixture.h"

#include <gtest/gtest.h>

#include "platform/rdd/table.h"
#include "platform/runtime/number.h"
#include "platform/runtime/text.h"

namespace qv::convert::testing {

void MakeTable(rdd::Workspace& ws, const std::string& path,
               const std::vector<rdd::FieldSpec>& fields, const std::vector<Row>& rows) {
  ASSERT_TRUE(rdd::Table::Create(ws.env(), path, fields).ok()) << path;
  rdd::UseArgs use;
  use.file = path;
  use.alias = "MAKE";
  use.new_area = true;
  use.shared = false;
  ASSERT_TRUE(ws.Use(use).ok()) << path;
  rdd::WorkArea* area = ws.Area();
  for (const Row& row : rows) {
    ASSERT_TRUE(area->Append().ok());
    for (size_t i = 0; i < row.values.size(); ++i) {
      // NIL values are left unwritten.
      if (row.values[i].IsNil()) continue;
      // Fields are numbered from 1, so index i writes field i+1.
      ASSERT_TRUE(area->Put(static_cast<int>(i + 1), row.values[i]).ok()) << path << " field " << i;
    }
    // Deleting after the puts keeps the values in the deleted record.
    if (row.deleted) {
      ASSERT_TRUE(area->Delete().ok());
    }
  }
  ASSERT_TRUE(ws.CloseArea().ok());
}

std::vector<std::vector<rt::Value>> ReadTable(rdd::Workspace& ws, const std::string& path) {
  std::vector<std::vector<rt::Value>> out;
  rdd::UseArgs use;
  use.file = path;
  use.alias = "READ";
  use.new_area = true;
  use.read_only = true;
  EXPECT_TRUE(ws.Use(use).ok()) << path;
  rdd::WorkArea* area = ws.Area();
  if (area == nullptr) return out;
  // Deleted records are made visible while reading, so they appear in the result; the caller's
  // setting is restored after the loop.
  const bool hide = ws.settings().deleted;
  ws.settings().deleted = false;
  for (Status s = area->GoTop(); s.ok() && !area->Eof(); s = area->Skip(1)) {
    std::vector<rt::Value> row;
    for (int i = 1; i <= area->FieldCount(); ++i) {
      Result<rt::Value> v = area->Get(i);
      // A failed Get yields NIL, so each row stays as wide as the field count.
      row.push_back(v.ok() ? *v : rt::Value());
    }
    out.push_back(row);
  }
  ws.settings().deleted = hide;
  (void)ws.CloseArea();
  return out;
}

std::string Show(const rt::Value& v) {
  if (v.IsString()) return std::string(rt::RTrim(v.str()));
  // Formatted at width 20 with the value's own decimals, then trimmed; 5 with 2 decimals shows as
  // "5.00".
  if (v.IsNumber()) return std::string(rt::AllTrim(rt::Str(v.num(), 20, v.number().decimals)));
  if (v.IsDate()) return v.date().empty() ? "" : v.date().Dtos();
  if (v.IsLogical()) return v.logical() ? "T" : "F";
  return "NIL";
}

std::vector<std::string> Rows(rdd::Workspace& ws, const std::string& path) {
  std::vector<std::string> out;
  for (const auto& row : ReadTable(ws, path)) {
    std::string line;
    // No separator goes before the first field, so values a and b give "a|b".
    for (size_t i = 0; i < row.size(); ++i) line += (i ? "|" : "") + Show(row[i]);
    out.push_back(line);
  }
  return out;
}

}  // namespace qv::convert::testing
