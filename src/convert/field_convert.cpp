/*
 * Carries one field value from an old record to a new one through Content, a value of one of four
 * kinds: text, number, date or logical. ReadContent decodes the raw bytes according to the source
 * field's type. ConvertContent then changes the value to the target's kind and reports any issue.
 * StoreContent writes it into the target record and reports a value that had to be cut. KindOf
 * maps each storage type to its kind.
 */
#include "convert/field_convert.h"

#include <cmath>
#include <cstring>

#include "platform/rdd/field_codec.h"
#include "platform/runtime/number.h"
#include "platform/runtime/text.h"

namespace qv::convert {

namespace {

// Empty text counts as blank too.
bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

Content Text(std::string_view text) {
  Content c;
  c.text = text;
  return c;
}

Content Number(double value) {
  Content c;
  c.kind = FieldKind::kNumber;
  c.number = value;
  return c;
}

Content Logical(bool value) {
  Content c;
  c.kind = FieldKind::kLogical;
  c.logical = value;
  return c;
}

Content DateOf(rt::Date date) {
  Content c;
  c.kind = FieldKind::kDate;
  c.date = date;
  return c;
}

Content FromText(std::string_view text, FieldKind target, const rt::DateSettings& dates,
                 Issue* issue) {
  switch (target) {
    case FieldKind::kNumber:
      // Widths of 0 take only the number's value from the text.
      return Number(rt::FieldNumber(text, 0, 0).value);  // VAL's number, without its width
    case FieldKind::kLogical:
      // Only an upper-case Y as the first character gives true, unlike a logical field's byte,
      // where ReadContent accepts T, t, Y and y.
      return Logical(!text.empty() && text[0] == 'Y');
    case FieldKind::kDate: {
      // The empty date's text ("  /  /  ") is an empty date, not a fault.
      const rt::Date d = rt::Ctod(text, dates);
      // An issue is raised only when no date came out and the text holds something other than
      // spaces and slashes, so "  /  /  " and "" give an empty date quietly.
      if (d.empty() && !Blank(text) && text.find_first_not_of(" /") != std::string_view::npos) {
        *issue = Issue::kNoDate;
      }
      return DateOf(d);
    }
    case FieldKind::kText:
      break;
  }
  return Text(text);
}

Content FromNumber(double value, const rdd::FieldInfo& source, FieldKind target,
                   std::string* scratch, Issue* issue) {
  switch (target) {
    case FieldKind::kText:
      *scratch = rt::Str(value, static_cast<int>(source.length), static_cast<int>(source.decimals));
      return Text(rt::AllTrim(*scratch));
    case FieldKind::kLogical:
      return Logical(false);
    case FieldKind::kDate: {
      // Zero is an empty date with no issue. Otherwise only a whole number from 10000101 to
      // 99991231 is read as year*10000 + month*100 + day; fractions and any other range give
      // kNoDate.
      if (value == 0) return DateOf(rt::Date());
      const double whole = std::floor(value);
      rt::Date d;
      if (whole == value && whole >= 10000101 && whole <= 99991231) {
        const auto ymd = static_cast<int64_t>(whole);
        d = rt::Date::FromYmd(static_cast<int>(ymd / 10000), static_cast<int>(ymd / 100 % 100),
                              static_cast<int>(ymd % 100));
      }
      // A number that forms no valid date also leaves the date empty and gets kNoDate.
      if (d.empty()) *issue = Issue::kNoDate;
      return DateOf(d);
    }
    case FieldKind::kNumber:
      break;
  }
  return Number(value);
}

Content FromDate(rt::Date d, FieldKind target, std::string* scratch) {
  switch (target) {
    case FieldKind::kText:
      *scratch = rt::Dtoc(d);
      return Text(*scratch);
    case FieldKind::kNumber: {
      int y = 0, m = 0, day = 0;
      d.Ymd(&y, &m, &day);  // 0 for the empty date
      // The date becomes year*10000 + month*100 + day, the same shape FromNumber reads back.
      return Number(static_cast<double>(int64_t{y} * 10000 + m * 100 + day));
    }
    case FieldKind::kLogical:
      return Logical(false);
    case FieldKind::kDate:
      break;
  }
  return DateOf(d);
}

Content FromLogical(bool b, FieldKind target) {
  switch (target) {
    case FieldKind::kText:
      return Text(b ? "Y" : "N");
    case FieldKind::kNumber:
      // A logical becomes 0 as a number and an empty date as a date, with no issue.
      return Number(0);
    case FieldKind::kDate:
      return DateOf(rt::Date());
    case FieldKind::kLogical:
      break;
  }
  return Logical(b);
}

}  // namespace

// Character and memo are text, logical is logical, date and datetime are dates, and every numeric
// storage type is a number.
FieldKind KindOf(rdd::FieldType type) {
  switch (type) {
    case rdd::FieldType::kCharacter:
    case rdd::FieldType::kMemo:
      return FieldKind::kText;
    case rdd::FieldType::kLogical:
      return FieldKind::kLogical;
    case rdd::FieldType::kDate:
    case rdd::FieldType::kDateTime:
      return FieldKind::kDate;
    case rdd::FieldType::kNumeric:
    case rdd::FieldType::kFloat:
    case rdd::FieldType::kInteger:
    case rdd::FieldType::kDouble:
    case rdd::FieldType::kCurrency:
      break;
  }
  return FieldKind::kNumber;
}

Content ReadContent(const rdd::FieldInfo& from, const char* record) {
  // The record must hold at least offset + length bytes of this field.
  const std::string_view raw(record + from.offset, from.length);
  switch (from.type) {
    case rdd::FieldType::kCharacter:
    case rdd::FieldType::kMemo:
      return Text(raw);
    case rdd::FieldType::kNumeric:
    case rdd::FieldType::kFloat:
      // Numeric and float fields hold digits as text; integer, double and currency are binary and
      // are decoded by DecodeField below.
      return Number(rt::FieldNumber(raw, 0, 0).value);
    case rdd::FieldType::kLogical:
      // Any first byte other than T, t, Y or y reads as false.
      return Logical(raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y');
    case rdd::FieldType::kDate:
      return DateOf(rt::Date::FromDtos(raw));
    case rdd::FieldType::kDateTime:
      return DateOf(rdd::DecodeField(from, record).date());
    case rdd::FieldType::kInteger:
    case rdd::FieldType::kDouble:
    case rdd::FieldType::kCurrency:
      break;
  }
  return Number(rdd::DecodeField(from, record).num());
}

Content ConvertContent(const Content& content, const rdd::FieldInfo& source, FieldKind target,
                       const rt::DateSettings& dates, std::string* scratch, Issue* issue) {
  *issue = Issue::kNone;
  switch (content.kind) {
    case FieldKind::kText:
      return FromText(content.text, target, dates, issue);
    case FieldKind::kNumber:
      return FromNumber(content.number, source, target, scratch, issue);
    case FieldKind::kDate:
      return FromDate(content.date, target, scratch);
    case FieldKind::kLogical:
      break;
  }
  return FromLogical(content.logical, target);
}

Issue StoreContent(const rdd::FieldInfo& to, const Content& content, char* record) {
  char* out = record + to.offset;
  switch (to.type) {
    case rdd::FieldType::kCharacter:
      rdd::PutFieldText(to, content.text, record);
      // A cut counts only when the part beyond the width holds non-blank characters.
      return TextCut(content.text, to.length) ? Issue::kTextCut : Issue::kNone;
    case rdd::FieldType::kNumeric:
    case rdd::FieldType::kFloat: {
      const std::string text =
          rt::FieldText(content.number, static_cast<int>(to.length), static_cast<int>(to.decimals));
      std::memcpy(out, text.data(), to.length);
      // An overflow is recognised by the asterisks in the formatted text, as when 123456 goes into
      // a field five wide.
      return text.find('*') != std::string::npos ? Issue::kNumberCut : Issue::kNone;
    }
    case rdd::FieldType::kLogical:
      *out = content.logical ? 'T' : 'F';
      return Issue::kNone;
    case rdd::FieldType::kDate:
      // A date field takes exactly the 8 characters of Dtos.
      std::memcpy(out, content.date.Dtos().data(), 8);
      return Issue::kNone;
    // For any other target type nothing is written to the record and the value counts as a number
    // cut.
    default:
      return Issue::kNumberCut;
  }
}

// "ABCD  " in width 4 is not cut because only blanks fall off; "ABCDE" in width 4 is cut.
bool TextCut(std::string_view text, size_t width) {
  return text.size() > width && !Blank(text.substr(width));
}

}  // namespace qv::convert
