#include "convert/field_convert.h"

#include <cmath>

#include "platform/runtime/number.h"
#include "platform/runtime/text.h"

namespace qv::convert {

namespace {

rt::Value EmptyOf(FieldKind kind) {
  switch (kind) {
    case FieldKind::kText:
      return rt::Value(std::string());
    case FieldKind::kNumber:
      return rt::Value::Int(0);
    case FieldKind::kLogical:
      return rt::Value(false);
    case FieldKind::kDate:
      break;
  }
  return rt::Value(rt::Date());
}

bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

rt::Value FromText(const std::string& text, FieldKind target, const rt::DateSettings& dates,
                   Issue* issue) {
  switch (target) {
    case FieldKind::kNumber:
      return rt::Value(rt::Val(text));
    case FieldKind::kLogical:
      return rt::Value(!text.empty() && text[0] == 'Y');
    case FieldKind::kDate: {
      // The empty date's text ("  /  /  ") is an empty date, not a fault.
      const rt::Date d = rt::Ctod(text, dates);
      if (d.empty() && !Blank(text) && text.find_first_not_of(" /") != std::string::npos) {
        *issue = Issue::kNoDate;
      }
      return rt::Value(d);
    }
    case FieldKind::kText:
      break;
  }
  return rt::Value(text);
}

rt::Value FromNumber(const rt::Number& n, const rdd::FieldInfo& source, FieldKind target,
                     Issue* issue) {
  switch (target) {
    case FieldKind::kText:
      return rt::Value(rt::AllTrim(
          rt::Str(n.value, static_cast<int>(source.length), static_cast<int>(source.decimals))));
    case FieldKind::kLogical:
      return rt::Value(false);
    case FieldKind::kDate: {
      if (n.value == 0) return rt::Value(rt::Date());
      const double whole = std::floor(n.value);
      rt::Date d;
      if (whole == n.value && whole >= 10000101 && whole <= 99991231) {
        const auto ymd = static_cast<int64_t>(whole);
        d = rt::Date::FromYmd(static_cast<int>(ymd / 10000), static_cast<int>(ymd / 100 % 100),
                              static_cast<int>(ymd % 100));
      }
      if (d.empty()) *issue = Issue::kNoDate;
      return rt::Value(d);
    }
    case FieldKind::kNumber:
      break;
  }
  return rt::Value(n);
}

rt::Value FromDate(rt::Date d, FieldKind target) {
  switch (target) {
    case FieldKind::kText:
      return rt::Value(rt::Dtoc(d));
    case FieldKind::kNumber:
      return rt::Value::Num(d.empty() ? 0.0 : static_cast<double>(std::stoll(d.Dtos())), 8, 0);
    case FieldKind::kLogical:
      return rt::Value(false);
    case FieldKind::kDate:
      break;
  }
  return rt::Value(d);
}

rt::Value FromLogical(bool b, FieldKind target) {
  switch (target) {
    case FieldKind::kText:
      return rt::Value(b ? "Y" : "N");
    case FieldKind::kNumber:
      return rt::Value::Int(0);
    case FieldKind::kDate:
      return rt::Value(rt::Date());
    case FieldKind::kLogical:
      break;
  }
  return rt::Value(b);
}

}  // namespace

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

rt::Value ConvertValue(const rt::Value& value, const rdd::FieldInfo& source, FieldKind target,
                       const rt::DateSettings& dates, Issue* issue) {
  *issue = Issue::kNone;
  if (value.IsString()) return FromText(value.str(), target, dates, issue);
  if (value.IsNumber()) return FromNumber(value.number(), source, target, issue);
  if (value.IsDate()) return FromDate(value.date(), target);
  if (value.IsLogical()) return FromLogical(value.logical(), target);
  return EmptyOf(target);
}

bool TextCut(std::string_view text, size_t width) {
  return text.size() > width && !Blank(text.substr(width));
}

}  // namespace qv::convert
