/*
 * Converts one field between its bytes in a record image and an rt::Value, using the field's
 * offset and length from FieldInfo. DecodeField reads every type except memo, whose record bytes
 * hold only a block number, which MemoBlockOf and PutMemoBlock read and write. EncodeField writes
 * only the types character, numeric, float, logical and date. BlankRecord builds the empty image
 * that other code decodes as blank values. Every record pointer must cover offset plus length of
 * each field it is used with.
 */
#include "platform/rdd/field_codec.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/rdd/detail/bytes.h"
#include "platform/runtime/number.h"

namespace qv::rdd {
namespace {

std::string_view Raw(const FieldInfo& f, const char* record) {
  return std::string_view(record + f.offset, f.length);
}

// Byte 0 is the lowest byte. The loop goes from byte 7 down, shifting in each byte.
int64_t GetLe64(std::string_view b) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | detail::Byte(b, static_cast<size_t>(i));
  return static_cast<int64_t>(v);
}

}  // namespace

rt::Value DecodeField(const FieldInfo& f, const char* record) {
  std::string_view raw = Raw(f, record);
  switch (f.type) {
    case FieldType::kCharacter:
      return rt::Value(std::string(raw));
    case FieldType::kNumeric:
    case FieldType::kFloat:
      return rt::Value(
          rt::FieldNumber(raw, static_cast<int>(f.length), static_cast<int>(f.decimals)));
    case FieldType::kLogical: {
      // Only T, t, Y and y read as true. A blank space, or any other byte, reads as false.
      char c = raw[0];
      return rt::Value(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    case FieldType::kDate:
      return rt::Value(rt::Date::FromDtos(raw));
    case FieldType::kInteger:
      return rt::Value::Int(static_cast<int32_t>(detail::GetLe32(raw, 0)));
    case FieldType::kDouble: {
      double d;
      std::memcpy(&d, raw.data(), sizeof d);
      return rt::Value::Num(d, 20, static_cast<int>(f.decimals));
    }
    case FieldType::kCurrency:
      // Currency is an integer scaled by 10000, so a stored 12345 reads as 1.2345, always with 4
      // decimals.
      return rt::Value::Num(static_cast<double>(GetLe64(raw)) / 10000.0, 20, 4);
    case FieldType::kDateTime:
      // Only the first 4 bytes, the day number, are read. Any time of day in the field is not part
      // of the value.
      return rt::Value(rt::Date::FromJulian(static_cast<int32_t>(detail::GetLe32(raw, 0))));
    case FieldType::kMemo:
      break;
  }
  return rt::Value();
}

// A 4-byte field holds the block number in binary. Otherwise the number is text: leading spaces
// are skipped, digits are read up to the first non-digit, and a leading NUL means there is no
// memo. For example, "        42" gives 42. A number above the uint32_t range gives 0xFFFFFFFF.
uint32_t MemoBlockOf(const FieldInfo& f, const char* record) {
  std::string_view raw = Raw(f, record);
  if (f.length == 4) return detail::GetLe32(raw, 0);
  if (raw[0] == '\0') return 0;
  size_t i = 0;
  while (i < raw.size() && raw[i] == ' ') ++i;
  uint64_t block = 0;
  for (; i < raw.size() && raw[i] >= '0' && raw[i] <= '9'; ++i) {
    block = block * 10 + static_cast<uint64_t>(raw[i] - '0');
    if (block > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(block);
}

void PutMemoBlock(const FieldInfo& f, uint32_t block, char* record) {
  char* out = record + f.offset;
  if (f.length == 4) {
    std::string word(4, '\0');
    detail::PutLe32(&word, 0, block);
    std::memcpy(out, word.data(), 4);
    return;
  }
  // Block 0 leaves the field all spaces. Other digits are right-aligned. When there are more
  // digits than the width, the rightmost ones are kept.
  std::memset(out, ' ', f.length);
  if (block == 0) return;
  std::string digits = std::to_string(block);
  if (digits.size() > f.length) digits = digits.substr(digits.size() - f.length);
  std::memcpy(out + f.length - digits.size(), digits.data(), digits.size());
}

// Numeric and float text is right-aligned, and all other text is left-aligned. Text longer than
// the field keeps its first f.length bytes, and "AB" in a C5 field becomes "AB   ".
void PutFieldText(const FieldInfo& f, std::string_view text, char* record) {
  char* out = record + f.offset;
  std::memset(out, ' ', f.length);
  if (text.size() > f.length) text = text.substr(0, f.length);
  bool right = f.type == FieldType::kNumeric || f.type == FieldType::kFloat;
  std::memcpy(out + (right ? f.length - text.size() : 0), text.data(), text.size());
}

Status EncodeField(const FieldInfo& f, const rt::Value& v, char* record) {
  auto mismatch = [&]() {
    return Status::InvalidArgument(
        "field " + f.name + " of type " + std::string(1, static_cast<char>(f.type)) +
        " cannot take a value of type " + std::string(1, rt::TypeLetter(v.type())));
  };
  char* out = record + f.offset;
  switch (f.type) {
    case FieldType::kCharacter:
      if (!v.IsString()) return mismatch();
      PutFieldText(f, v.str(), record);
      return Status::OK();
    case FieldType::kNumeric:
    case FieldType::kFloat: {
      if (!v.IsNumber()) return mismatch();
      std::string text =
          rt::FieldText(v.num(), static_cast<int>(f.length), static_cast<int>(f.decimals));
      // The text is copied before the overflow check. So when the error is returned, the field
      // already holds FieldText's output, including its '*' characters.
      std::memcpy(out, text.data(), f.length);
      if (text.find('*') != std::string::npos) {
        return Status::InvalidArgument("numeric overflow in field " + f.name);
      }
      return Status::OK();
    }
    case FieldType::kLogical:
      if (!v.IsLogical()) return mismatch();
      *out = v.logical() ? 'T' : 'F';
      return Status::OK();
    case FieldType::kDate:
      if (!v.IsDate()) return mismatch();
      // Dtos gives 8 characters, which is the fixed width of a date field.
      std::memcpy(out, v.date().Dtos().data(), 8);
      return Status::OK();
    default:
      return Status::NotSupported("field " + f.name + ": this engine does not write type " +
                                  std::string(1, static_cast<char>(f.type)));
  }
}

// Text fields, and byte 0 (the deletion flag), are filled with spaces. Binary types and the 4-byte
// memo form are filled with zeros, which DecodeField reads as 0 and MemoBlockOf reads as block 0.
std::string BlankRecord(const DbfHeader& header) {
  std::string record(header.record_length, ' ');
  for (const FieldInfo& f : header.fields) {
    // Binary fields are blank as zeros; text fields as spaces.
    if (f.type == FieldType::kInteger || f.type == FieldType::kDouble ||
        f.type == FieldType::kCurrency || f.type == FieldType::kDateTime ||
        (f.type == FieldType::kMemo && f.length == 4)) {
      std::memset(record.data() + f.offset, 0, f.length);
    }
  }
  return record;
}

}  // namespace qv::rdd
