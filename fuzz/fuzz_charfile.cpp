// Arbitrary bytes as a character file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "recolor/CodeSources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string colors = dyeloom::FindCharacterColors(text);
  // The value is a piece of one line of the text.
  if (colors.size() > size ||
      colors.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
    __builtin_trap();
  }
  return 0;
}
