#pragma once
// Bytes as the writers take them.
#include <cstdint>
#include <string_view>
#include <vector>

namespace dyeloom::test {

using ByteVector = std::vector<std::uint8_t>;

inline ByteVector ToByteVector(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace dyeloom::test
