// One field's content carried from an older table into a current one whose
// field may have another type: the conversion matrix. Types fall into four
// kinds (text C/M, number N/F/I/B/Y, logical L, date D/T); content crossing
// kinds is converted, and what did not convert cleanly is named so that the
// conversion log can list it. Content is read from and stored into record
// bytes directly: a refill of a million records builds no runtime values.
#pragma once

#include <string>
#include <string_view>

#include "platform/rdd/dbf_format.h"
#include "platform/runtime/date.h"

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

// A field's content as the matrix sees it; only the member of its kind
// counts. Text is a view: into the record, a memo text or the scratch
// string of ConvertContent.
struct Content {
  FieldKind kind = FieldKind::kText;
  std::string_view text;
  double number = 0;
  bool logical = false;
  rt::Date date;
};

// The content of field from in record (the whole record, deletion flag
// first): C its stored bytes, N/F the number VAL reads, L true for T t Y y,
// D the date (empty when blank or invalid), I/B/Y numbers, T the date part.
// REQUIRES: from is not a memo field.
Content ReadContent(const rdd::FieldInfo& from, const char* record);

// Content of field source converted to kind target, as the matrix says:
//   text   <- number: STR with the source's width and decimals, trimmed;
//             logical: "Y"/"N"; date: "mm/dd/yy" (blanks and slashes when empty)
//   number <- text: VAL (0 without digits); logical: 0; date: yyyymmdd (0 empty)
//   logical<- text: first character "Y"; number, date: false
//   date   <- text: "mm/dd/yy" in the window; number: yyyymmdd, else empty;
//             logical: empty
// The same kind passes unchanged. Text made here lives in *scratch. *issue
// gets kNoDate for a non-blank text or non-zero number that is no date,
// else kNone (widths are checked when the content is stored).
Content ConvertContent(const Content& content, const rdd::FieldInfo& source, FieldKind target,
                       const rt::DateSettings& dates, std::string* scratch, Issue* issue);

// Stores content of to's kind into field to of record: C padded or cut
// (kTextCut when more than blanks is lost), N/F as STR with the field's
// width and decimals (asterisks and kNumberCut when it does not fit), L as
// T/F, D as yyyymmdd. Types this system does not write (I, B, Y, T) stay
// as they are and give kNumberCut. REQUIRES: to is not a memo field.
Issue StoreContent(const rdd::FieldInfo& to, const Content& content, char* record);

// Whether text stored in a field of width columns loses more than blanks.
bool TextCut(std::string_view text, size_t width);

}  // namespace qv::convert
