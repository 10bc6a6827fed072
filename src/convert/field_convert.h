// One field value carried from an older table into a current one whose
// field may have another type: the conversion matrix. Types fall into four
// kinds (text C/M, number N/F/I/B/Y, logical L, date D/T); a value crossing
// kinds is converted, and what did not convert cleanly is named so that the
// conversion log can list it.
#pragma once

#include <string>

#include "platform/rdd/dbf_format.h"
#include "platform/runtime/date.h"
#include "platform/runtime/value.h"

namespace qv::convert {

enum class FieldKind { kText, kNumber, kLogical, kDate };
FieldKind KindOf(rdd::FieldType type);

// What a conversion could not carry over as it stood.
enum class Issue {
  kNone,
  kNoDate,      // a text (or a number read as yyyymmdd) that is no date: empty date
  kNumberCut,   // a number wider than the target field
  kTextCut,     // a text longer than the target field (trailing blanks aside)
  kNotANumber,  // an old number field holding other characters: converted as VAL reads it
  kMemoLost,    // a memo the old memo file does not hold (block past its end, damaged): empty
};

// The source value (as the engine decodes it; memo text for M) converted for
// a target field of kind target, as the matrix says:
//   text   <- number: STR with the source's width and decimals, trimmed;
//             logical: "Y"/"N"; date: "mm/dd/yy" (blanks and slashes when empty)
//   number <- text: VAL (0 without digits); logical: 0; date: yyyymmdd (0 empty)
//   logical<- text: first character "Y"; number, date: false
//   date   <- text: "mm/dd/yy" in the window; number: yyyymmdd, else empty;
//             logical: empty
// The same kind passes unchanged. *issue gets kNoDate for a non-blank text
// or non-zero number that is no date, else kNone (width checks happen when
// the value is stored: see StoreIssue).
rt::Value ConvertValue(const rt::Value& value, const rdd::FieldInfo& source, FieldKind target,
                       const rt::DateSettings& dates, Issue* issue);

// Whether text stored in a field of width columns loses more than blanks.
bool TextCut(std::string_view text, size_t width);

}  // namespace qv::convert
