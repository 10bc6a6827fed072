/*
 * Stores a date as a Julian Day Number and treats invalid input, or anything outside years 1 to
 * 9999, as the empty date. It converts between that number, year-month-day, the eight-digit DTOS
 * text and the MM/DD/YY DTOC text. Each accessor and formatter decodes the stored number again
 * through Ymd. Ctod places a one- or two-digit year using the settings' epoch.
 */
#include "platform/runtime/date.h"

namespace qv::rt {

namespace {

constexpr int64_t kMinJulian = 1721426;  // 0001-01-01
constexpr int64_t kMaxJulian = 5373484;  // 9999-12-31

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

int64_t Encode(int year, int month, int day) {
  // Counts the year from March so February comes last. For 2000-01-01: a = 1, y = 6799, m = 10,
  // giving 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045 = 2451545.
  int a = month < 3 ? 1 : 0;
  int64_t y = year + 4800 - a;
  int64_t m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

int ParseDigits(std::string_view s, bool* ok) {
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') {
      *ok = false;
      return 0;
    }
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

Date Date::FromJulian(int64_t jdn) {
  Date d;
  // Numbers out of range leave d empty rather than being clamped.
  if (jdn >= kMinJulian && jdn <= kMaxJulian) d.jdn_ = jdn;
  return d;
}

Date Date::FromYmd(int year, int month, int day) {
  // The day is checked against its month, so 2001-02-29 gives the empty date instead of rolling
  // into March.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    return Date();
  }
  return FromJulian(Encode(year, month, day));
}

Date Date::FromDtos(std::string_view text) {
  // Needs exactly eight digits, as in "20000101". Any other length or a non-digit gives the empty
  // date.
  if (text.size() != 8) return Date();
  bool ok = true;
  int y = ParseDigits(text.substr(0, 4), &ok);
  int m = ParseDigits(text.substr(4, 2), &ok);
  int d = ParseDigits(text.substr(6, 2), &ok);
  return ok ? FromYmd(y, m, d) : Date();
}

void Date::Ymd(int* year, int* month, int* day) const {
  if (empty()) {
    *year = *month = *day = 0;
    return;
  }
  // Reverses Encode using integer steps only, so 2451545 comes back as 2000, 1, 1.
  int64_t j = jdn_ + 68569;
  int64_t w = (4 * j) / 146097;
  j = j - (146097 * w + 3) / 4;
  int64_t x = (4000 * (j + 1)) / 1461001;
  j = j - (1461 * x) / 4 + 31;
  int64_t v = (80 * j) / 2447;
  int64_t u = v / 11;
  *day = static_cast<int>(j - (2447 * v) / 80);
  *month = static_cast<int>(v + 2 - 12 * u);
  *year = static_cast<int>(100 * (w - 49) + x + u);
}

int Date::Year() const {
  int y, m, d;
  Ymd(&y, &m, &d);
  return y;
}
int Date::Month() const {
  int y, m, d;
  Ymd(&y, &m, &d);
  return m;
}
int Date::Day() const {
  int y, m, d;
  Ymd(&y, &m, &d);
  return d;
}

int Date::DayOfWeek() const {
  if (empty()) return 0;
  // Gives 1 for Sunday through 7 for Saturday: 2451545 gives (2451546 % 7) + 1 = 7.
  return static_cast<int>((jdn_ + 1) % 7) + 1;  // JDN 0 was a Monday
}

std::string Date::Dtos() const {
  if (empty()) return std::string(8, ' ');
  int y, m, d;
  Ymd(&y, &m, &d);
  // Digits by hand: keys and filters call this for every record.
  char buf[8];
  // Fills the year from the right and keeps leading zeros, so year 45 is written as 0045.
  for (int i = 3; i >= 0; --i, y /= 10) buf[i] = static_cast<char>('0' + y % 10);
  buf[4] = static_cast<char>('0' + m / 10);
  buf[5] = static_cast<char>('0' + m % 10);
  buf[6] = static_cast<char>('0' + d / 10);
  buf[7] = static_cast<char>('0' + d % 10);
  return std::string(buf, sizeof buf);
}

std::string Dtoc(Date d) {
  if (d.empty()) return "  /  /  ";
  int y, m, day;
  d.Ymd(&y, &m, &day);
  // Digits by hand, as in Dtos(): a conversion writes one per record.
  const int yy = y % 100;
  const char text[8] = {static_cast<char>('0' + m / 10),   static_cast<char>('0' + m % 10),   '/',
                        static_cast<char>('0' + day / 10), static_cast<char>('0' + day % 10), '/',
                        static_cast<char>('0' + yy / 10),  static_cast<char>('0' + yy % 10)};
  return std::string(text, sizeof text);
}

Date Ctod(std::string_view text, const DateSettings& settings) {
  int parts[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int part = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // Past 4 digits the part is invalid anyway; stop before it overflows.
      if (part < 3 && ++digits[part] <= 4) parts[part] = parts[part] * 10 + (c - '0');
    } else if (c == ' ' && digits[part] == 0) {
      continue;
    } else if (++part > 2) {
      break;
    }
  }
  // Text with no digits at all gives the empty date.
  if (digits[0] == 0 && digits[1] == 0 && digits[2] == 0) return Date();
  if (digits[0] > 4 || digits[1] > 4 || digits[2] > 4) return Date();
  int year = parts[2];
  // A year of up to two digits is windowed. With epoch 1950, "49" becomes 2049 and "51" becomes
  // 1951, and a missing year becomes 2000.
  if (digits[2] <= 2) {
    // Window: the year in [epoch, epoch + 99] ending in these two digits.
    int base = settings.epoch - settings.epoch % 100 + year;
    year = base < settings.epoch ? base + 100 : base;
  }
  return Date::FromYmd(year, parts[0], parts[1]);
}

std::string_view DayName(Date d) {
  static constexpr std::string_view kNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"};
  // DayOfWeek runs from 1 to 7, which matches this Sunday-first table.
  return d.empty() ? std::string_view() : kNames[d.DayOfWeek() - 1];
}

std::string_view MonthName(Date d) {
  static constexpr std::string_view kNames[12] = {"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
  return d.empty() ? std::string_view() : kNames[d.Month() - 1];
}

}  // namespace qv::rt
