#pragma once
// Messages the program shows, spelt out once for the tests that expect them.

namespace dyeloom::test {

constexpr const char* kWrongSize = "Image is the wrong size!\n95x95 is required.";
constexpr const char* kWrongDepth =
    "Image is the wrong color depth!\n8-bit indexed is required.\n"
    "I suggest an exported image from FSHed.";
constexpr const char* kDamagedFox5 = "FOX5 data is damaged";

}  // namespace dyeloom::test
