/*
 * Typed readers for library-function arguments: each checks the position and the type and
 * otherwise fails through the evaluator. The integer readers turn a number into a clamped whole
 * count, so that text cannot drive a huge index or allocation.
 */
#include "platform/xbase/lib_args.h"

#include <cmath>

namespace qv::xb {

std::string& StrArg(Evaluator& ev, std::span<rt::Value> args, size_t i) {
  if (i >= args.size() || !args[i].IsString()) ev.ArgumentError();
  return args[i].str();
}

const rt::Number& NumArg(Evaluator& ev, std::span<rt::Value> args, size_t i) {
  if (i >= args.size() || !args[i].IsNumber()) ev.ArgumentError();
  return args[i].number();
}

rt::Date DateArg(Evaluator& ev, std::span<rt::Value> args, size_t i) {
  if (i >= args.size() || !args[i].IsDate()) ev.ArgumentError();
  return args[i].date();
}

rt::ArrayRef ArrayArg(Evaluator& ev, std::span<rt::Value> args, size_t i) {
  if (i >= args.size() || !args[i].IsArray()) ev.ArgumentError();
  return args[i].array();
}

int64_t IntArg(Evaluator& ev, std::span<rt::Value> args, size_t i) {
  double v = NumArg(ev, args, i).value;
  // Counts are clamped to four times the longest string. For example, 1e300 becomes
  // kMaxStringLength*4, -1e300 becomes its negative, NaN becomes 0, and 2.9 truncates to 2.
  constexpr double kLimit = static_cast<double>(kMaxStringLength) * 4;
  if (std::isnan(v)) return 0;
  if (v > kLimit) return static_cast<int64_t>(kLimit);
  if (v < -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(v);
}

int64_t IntArgOr(Evaluator& ev, std::span<rt::Value> args, size_t i, int64_t fallback) {
  return Given(args, i) ? IntArg(ev, args, i) : fallback;
}

void CheckLength(Evaluator& ev, int64_t length) {
  if (length > kMaxStringLength) ev.Fail("String too long");
}

}  // namespace qv::xb
