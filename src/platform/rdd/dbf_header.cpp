/*
 * Reads and writes the header of an xBase table file, which is a fixed block followed by one
 * descriptor per field and a terminator byte. A caller first uses HeaderBytesNeeded to learn how
 * many bytes to read. ParseHeader then checks the version, the lengths and the file size, and
 * passes each descriptor to ParseField. ParseHeader also gives each field its offset inside the
 * record, counting from 1. EncodeFileHeader and EncodeHeader turn a DbfHeader back into bytes.
 * NewHeader builds a DbfHeader for a new table from field specs, and it accepts only the types C,
 * N, L, D and M.
 */
#include <string>

#include "platform/fs/win_path.h"
#include "platform/rdd/dbf_format.h"
#include "platform/rdd/detail/bytes.h"

namespace qv::rdd {
namespace {

using detail::Byte;
using detail::GetLe16;
using detail::GetLe32;

// Only the listed version bytes are accepted, and ParseHeader reports any other byte as corruption
// before it reads the rest of the header.
bool KnownVersion(uint8_t v) {
  switch (v) {
    case kVersionEarly:
    case kVersionDbase3:
    case kVersionDbase3Memo:
    case kVersionDbase4Memo:
    case kVersionFoxPro2Memo:
    case kVersionEarlyPlus:
    case kVersionVisualFoxPro:
    case kVersionVisualFoxProAutoInc:
    case kVersionVisualFoxProVarchar:
      return true;
    default:
      return false;
  }
}

// This is an inclusive range test on the byte. In ParseHeader the version has already passed
// KnownVersion before this is asked.
bool IsVfp(uint8_t v) { return v >= kVersionVisualFoxPro && v <= kVersionVisualFoxProVarchar; }

// Fixed lengths of the types that have one; 0 when the length is free.
uint32_t FixedLength(FieldType type, bool vfp) {
  switch (type) {
    case FieldType::kLogical:
      return 1;
    case FieldType::kDate:
      return 8;
    case FieldType::kInteger:
      return 4;
    case FieldType::kDouble:
    case FieldType::kCurrency:
    case FieldType::kDateTime:
      return 8;
    case FieldType::kMemo:
      // A Visual FoxPro memo field holds a 4-byte binary block number. Other versions hold the
      // block number as 10 text digits, which MemoBlockOf and PutMemoBlock also handle.
      return vfp ? 4 : 10;
    default:
      return 0;
  }
}

// These are the type letters that DecodeField handles. Any other letter is sent back to ParseField
// for classification.
bool ReadableType(char letter) {
  return std::string_view("CNFLDMIBYT").find(letter) != std::string_view::npos;
}

// Only the low 8 bits are shown, as two digits, so 0x1F3 would print as "0xF3". Every caller
// passes a single byte.
std::string Hex(uint32_t v) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s = "0x";
  s += kDigits[(v >> 4) & 15];
  s += kDigits[v & 15];
  return s;
}

// d is one descriptor, and at is the descriptor's position in the file, used so that errors point
// at the bad byte. The name ends at the first NUL or after kMaxFieldNameLength bytes, whichever
// comes first.
Result<FieldInfo> ParseField(std::string_view file, std::string_view d, size_t at, bool vfp) {
  FieldInfo f;
  for (size_t i = 0; i < kMaxFieldNameLength && d[i] != '\0'; ++i) f.name += d[i];
  if (f.name.empty()) return Status::Corruption(file, at, "field descriptor with an empty name");
  char letter = d[kFieldTypeOffset];
  // Letters that cannot be read are sorted in two ways. Bytes that are not letters, and that are
  // not '0', '@' or '+', count as corruption. Any other letter gives NotSupported, so the caller
  // can tell a damaged file from a file this engine cannot read.
  if (!ReadableType(letter)) {
    // A letter no xBase writer uses is damage; a real but unsupported one is not.
    if (!std::isalpha(static_cast<unsigned char>(letter)) && letter != '0' && letter != '@' &&
        letter != '+') {
      return Status::Corruption(file, at + kFieldTypeOffset,
                                "unknown field type byte " + Hex(Byte(d, kFieldTypeOffset)));
    }
    return Status::NotSupported(std::string(file) + ": field " + f.name + " has type '" + letter +
                                "', which this engine does not read");
  }
  f.type = static_cast<FieldType>(letter);
  f.length = Byte(d, kFieldLengthOffset);
  f.decimals = Byte(d, kFieldDecimalsOffset);
  // Outside Visual FoxPro, the decimals byte of a character field holds the high byte of the
  // length. For example, a length byte of 44 with a decimals byte of 1 gives a width of 300.
  if (f.type == FieldType::kCharacter && !vfp) {
    f.length += f.decimals * 256;  // long character fields keep the high byte here
    f.decimals = 0;
  }
  uint32_t fixed = FixedLength(f.type, vfp);
  // A memo field may hold either the 4-byte or the 10-byte form in any version, so the fixed
  // length is taken from the field when it is one of those two values.
  if (f.type == FieldType::kMemo && (f.length == 4 || f.length == 10)) fixed = f.length;
  // A zero length is always corruption. A type with a fixed length must match it exactly, so a
  // date field of width 10 is rejected.
  if (f.length == 0 || (fixed != 0 && f.length != fixed)) {
    return Status::Corruption(
        file, at + kFieldLengthOffset,
        "field " + f.name + " of type " + letter + " has length " + std::to_string(f.length));
  }
  // Decimals must stay below the width, so N with width 5 and 5 decimals fails. Currency is exempt
  // because it is stored as an 8-byte binary value.
  if (f.decimals != 0 && f.decimals >= f.length && f.type != FieldType::kCurrency) {
    return Status::Corruption(file, at + kFieldDecimalsOffset,
                              "field " + f.name + " has " + std::to_string(f.decimals) +
                                  " decimals in a width of " + std::to_string(f.length));
  }
  return f;
}

}  // namespace

// This is true when the table has at least one memo field, whatever the version byte says about
// the memo layout.
bool DbfHeader::HasMemoFile() const { return MemoKindOf(*this) != MemoKind::kNone; }

// The count is the number of whole records that fit after the header, so a partial record at the
// end is not counted. For example, a header of 97 bytes, a record length of 21 and a file of 161
// bytes give 64 / 21 = 3. A zero record length returns 0 instead of dividing by zero. The result
// is capped at the largest uint32_t.
uint32_t DbfHeader::CountFromSize(uint64_t file_size) const {
  if (file_size <= header_length || record_length == 0) return 0;
  uint64_t n = (file_size - header_length) / record_length;
  return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
}

// The version byte picks the memo layout only when a memo field exists. dBase IV memo gives DBT4.
// FoxPro 2 memo or any Visual FoxPro version gives FPT. Every other version gives DBT3.
MemoKind MemoKindOf(const DbfHeader& header) {
  bool memo_field = false;
  for (const FieldInfo& f : header.fields) memo_field |= f.type == FieldType::kMemo;
  if (!memo_field) return MemoKind::kNone;
  if (header.version == kVersionDbase4Memo) return MemoKind::kDbt4;
  if (header.version == kVersionFoxPro2Memo || IsVfp(header.version)) return MemoKind::kFpt;
  return MemoKind::kDbt3;
}

// This is meant to be called twice. With fewer bytes than the fixed header it asks for the fixed
// header, and once it has those it returns the stored header length. A stored length that is too
// small is caught later by ParseHeader.
size_t HeaderBytesNeeded(std::string_view first) {
  if (first.size() < kDbfFileHeaderSize) return kDbfFileHeaderSize;
  return GetLe16(first, kDbfHeaderLengthOffset);
}

// b must hold the whole header, meaning the number of bytes HeaderBytesNeeded reported. file_size
// is the real size of the file, and it is checked against the stored header length.
Result<DbfHeader> ParseHeader(std::string_view file, std::string_view b, uint64_t file_size) {
  if (b.size() < kDbfFileHeaderSize || file_size < kDbfFileHeaderSize) {
    return Status::Corruption(file, b.size(),
                              "short header: the file has " + std::to_string(file_size) +
                                  " bytes, a table header needs 32");
  }
  DbfHeader h;
  h.version = static_cast<uint8_t>(b[kDbfVersionOffset]);
  if (!KnownVersion(h.version)) {
    return Status::Corruption(file, kDbfVersionOffset, "unknown version byte " + Hex(h.version));
  }
  h.update_year = static_cast<uint8_t>(b[kDbfUpdateYearOffset]);
  h.update_month = static_cast<uint8_t>(b[kDbfUpdateMonthOffset]);
  h.update_day = static_cast<uint8_t>(b[kDbfUpdateDayOffset]);
  h.stored_count = GetLe32(b, kDbfRecordCountOffset);
  h.header_length = GetLe16(b, kDbfHeaderLengthOffset);
  h.record_length = GetLe16(b, kDbfRecordLengthOffset);
  h.flags = static_cast<uint8_t>(b[kDbfFlagsOffset]);
  h.code_page = static_cast<uint8_t>(b[kDbfCodePageOffset]);
  // The smallest possible header is the fixed block, one descriptor and the terminator byte.
  const size_t min_header = kDbfFileHeaderSize + kFieldDescriptorSize + 1;
  if (h.header_length < min_header) {
    return Status::Corruption(
        file, kDbfHeaderLengthOffset,
        "header length " + std::to_string(h.header_length) + " is too small for one field");
  }
  if (h.header_length > file_size) {
    return Status::Corruption(file, kDbfHeaderLengthOffset,
                              "header length " + std::to_string(h.header_length) +
                                  " exceeds the file size " + std::to_string(file_size));
  }
  // The file is big enough, but the caller passed fewer bytes than the stored header length.
  if (b.size() < h.header_length) {
    return Status::Corruption(file, b.size(),
                              "short header: " + std::to_string(b.size()) + " of " +
                                  std::to_string(h.header_length) + " bytes");
  }
  const bool vfp = IsVfp(h.version);
  // Byte 0 of each record is the deletion flag, so field offsets start at 1. When the loop ends,
  // offset is the full record length, including that flag byte.
  uint32_t offset = 1;
  size_t at = kDbfFileHeaderSize;
  for (; at < h.header_length && b[at] != kHeaderTerminator; at += kFieldDescriptorSize) {
    // The check uses >= so that at least one byte is left after the descriptor for the terminator.
    // A descriptor that ends exactly at the header length is therefore rejected.
    if (at + kFieldDescriptorSize >= h.header_length) {
      return Status::Corruption(
          file, at,
          "field descriptor runs past the header length " + std::to_string(h.header_length));
    }
    QV_ASSIGN_OR_RETURN(FieldInfo f, ParseField(file, b.substr(at, kFieldDescriptorSize), at, vfp));
    f.offset = offset;
    offset += f.length;
    h.fields.push_back(std::move(f));
  }
  if (h.fields.empty()) return Status::Corruption(file, kDbfFileHeaderSize, "no field descriptors");
  // The loop ran out of header without ever seeing the terminator byte.
  if (at >= h.header_length) {
    return Status::Corruption(file, at, "no header terminator 0x0D after the field descriptors");
  }
  // For example, fields C10 and N5 give 1 + 10 + 5 = 16, so the stored record length must be 16.
  if (offset != h.record_length) {
    return Status::Corruption(file, kDbfRecordLengthOffset,
                              "record length " + std::to_string(h.record_length) +
                                  " does not match the fields' total " + std::to_string(offset));
  }
  return h;
}

// The record count comes from count, not from h.stored_count. An empty today keeps the stored
// update date. Otherwise the year is stored as an offset from 1900 masked to one byte, so 2024 is
// written as 124.
std::string EncodeFileHeader(const DbfHeader& h, uint32_t count, rt::Date today) {
  std::string out(kDbfFileHeaderSize, '\0');
  out[kDbfVersionOffset] = static_cast<char>(h.version);
  if (!today.empty()) {
    out[kDbfUpdateYearOffset] = static_cast<char>((today.Year() - 1900) & 0xFF);
    out[kDbfUpdateMonthOffset] = static_cast<char>(today.Month());
    out[kDbfUpdateDayOffset] = static_cast<char>(today.Day());
  } else {
    out[kDbfUpdateYearOffset] = static_cast<char>(h.update_year);
    out[kDbfUpdateMonthOffset] = static_cast<char>(h.update_month);
    out[kDbfUpdateDayOffset] = static_cast<char>(h.update_day);
  }
  detail::PutLe32(&out, kDbfRecordCountOffset, count);
  detail::PutLe16(&out, kDbfHeaderLengthOffset, h.header_length);
  detail::PutLe16(&out, kDbfRecordLengthOffset, h.record_length);
  out[kDbfFlagsOffset] = static_cast<char>(h.flags);
  out[kDbfCodePageOffset] = static_cast<char>(h.code_page);
  return out;
}

// The output is the fixed block, one descriptor per field, the terminator and a zero byte. It is
// then padded with zeros up to header_length. It is never cut down, so output that is already
// longer is left as it is.
std::string EncodeHeader(const DbfHeader& h, uint32_t count, rt::Date today) {
  std::string out = EncodeFileHeader(h, count, today);
  for (const FieldInfo& f : h.fields) {
    std::string d(kFieldDescriptorSize, '\0');
    // The rest of the descriptor stays NUL, which is where ParseField stops reading the name.
    d.replace(kFieldNameOffset, f.name.size(), f.name);
    d[kFieldTypeOffset] = static_cast<char>(f.type);
    // This mirrors ParseField. A character width of 300 is written as a length byte of 44 and a
    // decimals byte of 1.
    bool long_char = f.type == FieldType::kCharacter;
    d[kFieldLengthOffset] = static_cast<char>(f.length & 0xFF);
    d[kFieldDecimalsOffset] = static_cast<char>(long_char ? f.length >> 8 : f.decimals);
    out += d;
  }
  out += kHeaderTerminator;
  out += '\0';
  if (out.size() < h.header_length) out.resize(h.header_length, '\0');
  return out;
}

// The comparison ignores case, so "Name" and "NAME" are the same field.
bool SameFieldName(std::string_view a, std::string_view b) { return fs::EqualsNoCase(a, b); }

FieldSpec SpecOf(const FieldInfo& f) {
  return FieldSpec{f.name, static_cast<char>(f.type), static_cast<int>(f.length),
                   static_cast<int>(f.decimals)};
}

// Names are stored in upper case, and the duplicate check runs after uppercasing, so "id" and "ID"
// collide. The version is dBase III with memo when any M field exists, and plain dBase III
// otherwise.
Result<DbfHeader> NewHeader(const std::vector<FieldSpec>& specs, bool structural_bag) {
  if (specs.empty()) return Status::InvalidArgument("a table needs at least one field");
  if (specs.size() > static_cast<size_t>(kMaxFields)) {
    return Status::InvalidArgument("more than 255 fields");
  }
  DbfHeader h;
  uint32_t offset = 1;
  bool memo = false;
  for (const FieldSpec& s : specs) {
    auto bad = [&](const std::string& why) {
      return Status::InvalidArgument("field " + s.name + ": " + why);
    };
    if (s.name.empty() || s.name.size() > kMaxFieldNameLength) return bad("name of 1..10 chars");
    FieldInfo f;
    f.name = fs::ToUpperAscii(s.name);
    for (const FieldInfo& other : h.fields) {
      if (other.name == f.name) return bad("name used twice");
    }
    // The type letter is uppercased, so 'c' is accepted as 'C'.
    char type = fs::UpperAscii(s.type);
    f.type = static_cast<FieldType>(type);
    f.length = static_cast<uint32_t>(s.length);
    f.decimals = static_cast<uint32_t>(s.decimals);
    switch (type) {
      case 'C':
        if (s.length < 1 || s.length > kMaxCharLength) return bad("width 1..254");
        f.decimals = 0;
        break;
      case 'N':
        if (s.length < 1 || s.length > kMaxNumericLength) return bad("width 1..20");
        // When there are decimals, the width must leave room for the point and one digit. Width 5
        // therefore allows at most 3 decimals, for example "9.999".
        if (s.decimals < 0 || (s.decimals > 0 && s.decimals > s.length - 2)) {
          return bad("decimals must leave room for the point and a digit");
        }
        break;
      case 'L':
      case 'D':
      case 'M':
        // The spec's width and decimals are ignored for these types. The non-VFP fixed lengths are
        // used instead, giving L = 1, D = 8 and M = 10.
        f.length = FixedLength(f.type, false);
        f.decimals = 0;
        memo |= type == 'M';
        break;
      default:
        return bad(std::string("type '") + s.type + "' cannot be created");
    }
    f.offset = offset;
    offset += f.length;
    h.fields.push_back(std::move(f));
  }
  // The record length has to fit the 16-bit field that EncodeFileHeader writes.
  if (offset > 0xFFFF) return Status::InvalidArgument("record longer than 65535 bytes");
  h.version = memo ? kVersionDbase3Memo : kVersionDbase3;
  // The header length counts one descriptor per spec plus kWrittenHeaderTail bytes, which cover
  // what EncodeHeader appends after the descriptors.
  h.header_length = static_cast<uint32_t>(kDbfFileHeaderSize + kFieldDescriptorSize * specs.size() +
                                          kWrittenHeaderTail);
  h.record_length = offset;
  h.flags = structural_bag ? kFlagStructuralBag : 0;
  return h;
}

}  // namespace qv::rdd
