/*
 * Tests the runtime's numeric values. It covers fixed-width STR() text, which rounds half away
 * from zero and fills with stars on overflow. It checks the width and decimals that literals,
 * integers, arithmetic results and VAL() carry, and conversion to and from fixed field text. It
 * also checks that Str() agrees with StrExact() on random values and ties. Each test passes inputs
 * to the number.h functions and compares the result against literal text or field values.
 */
#include "platform/runtime/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/runtime/text.h"

namespace qv::rt {
namespace {

// One row: the inputs to Str(value, width, decimals) and the exact text expected, left padding
// included.
struct StrCase {
  double value;
  int width;
  int decimals;
  const char* text;
};

TEST(NumberTest, StrWithWidthRoundsHalfAwayAndOverflowsToStars) {
  // The rows cover ties rounding away from zero, a carry that adds a digit and then overflows to
  // stars, a negative zero printed without its sign, and width 0 giving an empty string.
  const StrCase cases[] = {
      {1.0 / 3, 10, 4, "    0.3333"},
      {99999, 4, 0, "****"},
      {0.005, 5, 2, " 0.01"},
      {123.456, 7, 1, "  123.5"},
      {-1.25, 6, 1, "  -1.3"},  // half away from zero, not to even
      {1.005, 6, 2, "  1.01"},  // rounded as the decimal text reads
      {2.5, 3, 0, "  3"},
      {-2.5, 3, 0, " -3"},
      {-0.001, 5, 2, " 0.00"},  // no sign on a zero
      {0.004, 1, 0, "0"},       // far below the last place: still a zero
      {0.00001, 6, 2, "  0.00"},
      {9.99, 4, 1, "10.0"},   // carry into a new digit
      {99.99, 4, 1, "****"},  // ... which then does not fit
      {-5, 2, 0, "-5"},
      {-15, 2, 0, "**"},
      {0.5, 1, 0, "1"},
      {1e15, 16, 0, "1000000000000000"},
      {42, 0, 0, ""},
  };
  for (const StrCase& c : cases) {
    // The streamed inputs identify which row failed.
    EXPECT_EQ(Str(c.value, c.width, c.decimals), c.text)
        << c.value << " " << c.width << " " << c.decimals;
  }
}

TEST(NumberTest, WidthsOfLiteralsAndComputedValues) {
  // A literal's integer part is ten characters wide, so "42" pads to 10; "3.5" adds the point and
  // one decimal for 12.
  EXPECT_EQ(Str(LiteralNumber("42")), "        42");
  EXPECT_EQ(Str(Negate(LiteralNumber("42"))), "       -42");
  EXPECT_EQ(Str(LiteralNumber("3.5")), "         3.5");
  EXPECT_EQ(Str(LiteralNumber("3.14159")), "         3.14159");
  EXPECT_EQ(Str(Negate(LiteralNumber("0.5"))), "        -0.5");
  EXPECT_EQ(Str(LiteralNumber("1234.56")), "      1234.56");
  // Thirteen digits do not fit ten, so this literal comes out 14 wide.
  EXPECT_EQ(Str(LiteralNumber("1234567890123")), " 1234567890123");
  EXPECT_EQ(AllTrim(Str(Negate(LiteralNumber("1234567890")))), "-1234567890");
  EXPECT_EQ(LiteralNumber(".5").decimals, 1);
  EXPECT_EQ(LiteralNumber(".5").value, 0.5);

  // IntegerNumber stays 10 wide while the value fits ten characters with its sign: -999999999
  // fits, but -1e9 (eleven characters) and 1e10 (eleven digits) jump to 20.
  EXPECT_EQ(IntegerNumber(123).width, 10);
  EXPECT_EQ(IntegerNumber(9999999999.0).width, 10);
  EXPECT_EQ(IntegerNumber(1e10).width, 20);
  EXPECT_EQ(IntegerNumber(-999999999).width, 10);
  EXPECT_EQ(IntegerNumber(-1e9).width, 20);
  // 10 for the integer part, 1 for the point, 2 for the decimals.
  EXPECT_EQ(DecimalNumber(2.5, 2).width, 13);
  EXPECT_EQ(Value::Int(42).number().width, 10);

  // Products add decimals; a loop of them must not wrap the width around.
  Number x = LiteralNumber("1.5");
  // Each product adds the operands' decimals, so 1 + 300 would pass 255; the count stops at 255,
  // and Str() still fills exactly the width.
  for (int i = 0; i < 300; ++i) x = Multiply(x, LiteralNumber("1.0"));
  EXPECT_EQ(x.decimals, 255);
  EXPECT_EQ(Str(x).size(), static_cast<size_t>(x.width));
  // A 70000-character text would give width 70000; it is held at 32767.
  EXPECT_EQ(Val(std::string(70000, ' ')).width, 32767);
}

TEST(NumberTest, ArithmeticCarriesWidthAndDecimals) {
  Number ten = LiteralNumber("10");
  Number three = LiteralNumber("3");
  EXPECT_EQ(Str(Divide(ten, three, kDefaultDecimals)), "         3.33");
  EXPECT_EQ(Divide(ten, three, kDefaultDecimals).width, 13);  // as the .mem fixture stores it
  EXPECT_EQ(Str(Divide(ten, LiteralNumber("4"), 2)), "         2.50");
  // 100/10 then /2, both at 2 decimals, still prints as the integer "5" in ten characters.
  Number five = Divide(Divide(LiteralNumber("100"), ten, 2), LiteralNumber("2"), 2);
  EXPECT_EQ(Str(five), "         5");
  // The decimals argument sets four places, although the dividend has only one.
  EXPECT_EQ(Str(Divide(LiteralNumber("1.0"), LiteralNumber("1"), 4)), "         1.0000");
  // 3 * 2 ** 2 and (3 * 2) ** 2
  EXPECT_EQ(Str(Multiply(three, Power(LiteralNumber("2"), LiteralNumber("2"), 2))),
            "        12.00");
  EXPECT_EQ(Str(Power(Multiply(three, LiteralNumber("2")), LiteralNumber("2"), 2)),
            "        36.00");
  // The remainder takes the dividend's sign: -7 mod 3 is -1, not 2.
  Number rem = Modulus(Negate(LiteralNumber("7")), three);
  EXPECT_EQ(rem.value, -1);
  EXPECT_EQ(Str(rem), "        -1");
  EXPECT_EQ(Str(Add(LiteralNumber("1.5"), LiteralNumber("1.25"))), "         2.75");
  EXPECT_EQ(Str(Subtract(LiteralNumber("1.5"), LiteralNumber("1.5"))), "         0.0");
  // Products sum decimals: 1 + 2 gives three places, 1.875.
  EXPECT_EQ(Str(Multiply(LiteralNumber("1.5"), LiteralNumber("1.25"))), "         1.875");
  // Eleven digits overflow the ten-wide integer part, so the sum is printed 20 wide.
  EXPECT_EQ(Str(Add(LiteralNumber("9999999999"), LiteralNumber("1"))), "         10000000000");
}

// The width is the text's length, widened when STR() needs more ("-.5").
TEST(NumberTest, ValReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
    int width;
    int decimals;
  };
  // VAL reads up to the first character that cannot continue a number, so "1,5" and "1e5" give 1.
  // Width is the text's length, at least 1. Decimals count the digits read after the point.
  const Case cases[] = {
      {"0012", 12, 4, 0}, {"3.", 3, 2, 0}, {"-.5", -0.5, 4, 1},  {"1,5", 1, 3, 0},
      {"+7", 7, 2, 0},    {" ", 0, 1, 0},  {"", 0, 1, 0},        {"  12.50xy", 12.5, 9, 2},
      {"abc", 0, 3, 0},   {"-", 0, 1, 0},  {"1.15", 1.15, 4, 2}, {"1e5", 1, 3, 0},
  };
  for (const Case& c : cases) {
    Number n = Val(c.text);
    EXPECT_DOUBLE_EQ(n.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(n.width, c.width) << '"' << c.text << '"';
    EXPECT_EQ(n.decimals, c.decimals) << '"' << c.text << '"';
  }
}

TEST(NumberTest, FieldTextAndBack) {
  EXPECT_EQ(FieldText(Number{12.5, 10, 1}, 10, 2), "     12.50");
  EXPECT_EQ(FieldText(-99999999.99, 12, 2), "-99999999.99");
  EXPECT_EQ(FieldText(1e12, 12, 2), "************");
  Number n = FieldNumber("     12.50", 10, 2);
  EXPECT_EQ(n.value, 12.5);
  EXPECT_EQ(Str(n), "     12.50");
  EXPECT_EQ(Str(FieldNumber("     ", 5, 0)), "    0");
  EXPECT_EQ(FieldNumber("  -0.01", 7, 2).value, -0.01);
}

// Str() rounds most values without decimal text; it must agree with the
// decimal-text rounding everywhere, ties and near-ties included.
TEST(NumberTest, StrFastPathAgreesWithDecimalTextRounding) {
  // A fixed seed makes any failure repeatable.
  std::mt19937_64 random(20261211);
  std::uniform_real_distribution<double> magnitude(-12, 12);
  std::uniform_int_distribution<int> decimals(0, 9);
  for (int i = 0; i < 200000; ++i) {
    int dec = decimals(random);
    // Magnitudes run from 1e-12 to 1e12 with a random sign.
    double value = std::pow(10.0, magnitude(random)) * (random() % 2 ? 1 : -1);
    if (i % 3 == 0) {  // a tie in decimal text, e.g. 1.005 or 2.5
      // One value in three is cut to dec+1 places and then moved by 5 in that place. With dec=2,
      // 1.0049 becomes 1.005, a tie in its decimal text.
      value = std::round(value * std::pow(10.0, dec + 1)) / std::pow(10.0, dec + 1);
      value += 5 / std::pow(10.0, dec + 1) * (value < 0 ? -1 : 1);
    }
    // ASSERT stops at the first mismatch instead of reporting thousands.
    ASSERT_EQ(Str(value, 24, dec), StrExact(value, 24, dec)) << value << " dec " << dec;
  }
}

}  // namespace
}  // namespace qv::rt
