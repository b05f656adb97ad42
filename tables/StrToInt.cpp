/*
 * Turns a table value's text into a signed 32-bit integer or throws ConvertError. StrToInt skips
 * blanks and one sign, picks the base from the prefix and passes the rest to a digit parser, which
 * returns an unsigned number; the sign is applied last. The full input travels along so that an
 * error quotes all of it.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Error.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom {
namespace {

[[noreturn]] void ThrowNotAnInteger(std::string_view text) {
  throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// At most eight significant digits, read as a 32-bit pattern: "$FFFFFFFF" is -1.
std::uint32_t ParseHexDigits(std::string_view digits, std::string_view text) {
  if (digits.empty()) ThrowNotAnInteger(text);
  std::uint32_t value = 0;
  int significant = 0;
  for (char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) ThrowNotAnInteger(text);
    // Leading zeros do not count towards the eight: "$0000000001" is 1, while "$100000000" has
    // nine significant digits and throws.
    if (significant > 0 || digit != 0) ++significant;
    if (significant > 8) ThrowNotAnInteger(text);
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// The magnitude, which may be 2147483648 so that the most negative value fits.
std::uint32_t ParseDecimalDigits(std::string_view digits, std::string_view text) {
  constexpr std::uint32_t kLargestMagnitude = 2147483648u;
  if (digits.empty()) ThrowNotAnInteger(text);
  std::uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') ThrowNotAnInteger(text);
    const auto digit = static_cast<std::uint32_t>(c - '0');
    // Tested before multiplying, so value cannot wrap: after 214748364 a digit 8 passes (limit
    // 214748364) but a 9 throws (limit 214748363).
    if (value > (kLargestMagnitude - digit) / 10) ThrowNotAnInteger(text);
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::string_view rest = text.substr(i);
  if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
    const std::uint32_t pattern = ParseHexDigits(rest.substr(1), text);
    // Unsigned subtraction wraps by definition, so "-$1" gives the pattern FFFFFFFF, which is -1.
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
  }
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    const std::uint32_t pattern = ParseHexDigits(rest.substr(2), text);
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
  }
  const std::uint32_t magnitude = ParseDecimalDigits(rest, text);
  if (negative) return static_cast<std::int32_t>(0u - magnitude);
  // ParseDecimalDigits lets 2147483648 through for the negative case; without a minus it does not
  // fit.
  if (magnitude > 2147483647u) ThrowNotAnInteger(text);
  return static_cast<std::int32_t>(magnitude);
}

}  // namespace dyeloom
