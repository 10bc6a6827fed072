// Damage done to a table's bytes for the corruption tests, placed by the
// header's own lengths and field layout rather than by counted offsets, so
// a test says which record and field it breaks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rdd/dbf_format.h"

namespace qv::testing {

// Points the memo field of record recno (from 1) in the DBF image dbf at
// block, written as a dBase III table stores it: the block number's digits
// right-aligned in blanks. A block past the end of the memo file makes the
// record's memo unreadable. Fails the test when dbf has no such record or
// memo field.
inline void SetMemoPointer(std::string& dbf, uint32_t recno, std::string_view field,
                           uint32_t block) {
  Result<rdd::DbfHeader> header = rdd::ParseHeader("damaged table", dbf, dbf.size());
  ASSERT_TRUE(header.ok()) << header.status().ToString();
  ASSERT_GE(recno, 1u);
  ASSERT_LE(recno, header->CountFromSize(dbf.size())) << "no record " << recno;
  for (const rdd::FieldInfo& f : header->fields) {
    if (!rdd::SameFieldName(f.name, field)) continue;
    ASSERT_EQ(f.type, rdd::FieldType::kMemo) << f.name;
    const std::string digits = std::to_string(block);
    ASSERT_LE(digits.size(), f.length) << f.name;
    const size_t at = header->header_length + size_t{recno - 1} * header->record_length + f.offset;
    dbf.replace(at, f.length, std::string(f.length - digits.size(), ' ') + digits);
    return;
  }
  FAIL() << "no field " << field;
}

}  // namespace qv::testing
