// The text-to-integer conversion behind ReadInteger.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/Error.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom {
namespace {

// Reached by subtraction because 2147483648 does not fit a 32-bit int.
constexpr std::int32_t kMin = -2147483647 - 1;

// Leading blanks, one sign and then a "$", "x" or "0x" prefix may precede the digits. The sign
// negates the finished pattern: "-$FFFFFFFF" is minus -1, so 1, and "-$80000000" wraps back to
// kMin.
TEST(TablesStrToInt, AcceptedForms) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {"-0", 0},
      {"   7", 7},
      {"  -7", -7},
      {"007", 7},
      {"00000000000000000000000000042", 42},
      {"2147483647", 2147483647},
      {"-2147483648", kMin},
      {"$1F", 31},
      {"$ff", 255},
      {"x10", 16},
      {"X10", 16},
      {"0x10", 16},
      {"0X1a", 26},
      {"-$10", -16},
      {" +0x7fffffff", 2147483647},
      // Hexadecimal digits are a 32-bit pattern.
      {"$FFFFFFFF", -1},
      {"$80000000", kMin},
      {"-$FFFFFFFF", 1},
      {"-$80000000", kMin},
      // Leading zeros are not significant digits.
      {"$000000001", 1},
      {"0x00000000FFFFFFFF", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToInt(c.text), c.value) << "'" << c.text << "'";
  }
}

// Blanks are allowed only in front and tabs nowhere. Decimal text is bounded by its value,
// hexadecimal text by eight significant digits, so "$100000000" fails where "$000000001" passes.
TEST(TablesStrToInt, RejectedFormsNameTheText) {
  const char* const cases[] = {
      "",           " ",           "-",          "+",
      "$",          "x",           "0x",         "-0x",
      "12ab",       "1 ",          "1 2",        "\t1",
      "1\t",        "+-1",         "--1",        "- 1",
      "0x-1",       "$ 1",         "$1G",        "1.5",
      "1e3",        "0b1",         "x0x1",       "$$1",
      "2147483648", "-2147483649", "4294967296", "99999999999999999999",
      "$100000000", "0x123456789", "=1",
  };
  for (const char* text : cases) {
    try {
      StrToInt(text);
      // Records the failure without throwing, so the remaining texts are still tried.
      ADD_FAILURE() << "'" << text << "' was accepted";
    } catch (const ConvertError& e) {
      // The message quotes the text unchanged, blanks and tabs included; an empty text shows as
      // two adjacent quotes.
      EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

}  // namespace
}  // namespace dyeloom
