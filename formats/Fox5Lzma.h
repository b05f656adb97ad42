#pragma once
// The compressed blocks of a FOX5 file: each is a whole .lzma stream (a
// 13-byte header, then the range-coded data).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dyeloom::fox5 {

inline constexpr std::size_t kLzmaHeaderBytes = 13;

// "FOX5 data is damaged": the one text for every block that cannot be decoded.
inline constexpr std::string_view kDamagedMessage = "FOX5 data is damaged";

// Decodes a block whose decoded length must be exactly out.size(). The
// caller has checked the size against the limits; the decoder's own memory
// is bounded by it, whatever the header claims. The data may end at that size or carry an end
// marker after it. Throws GraphicsError "FOX5 data is damaged" when the header's size field is
// neither "unknown" (all ones) nor that size, when the data does not decode
// or gives another length, and when the decoder would need too much memory.
void DecodeLzmaBlock(std::string_view block, std::span<std::uint8_t> out);
// The same, into a new string of expectedSize bytes.
std::string DecodeLzmaBlock(std::string_view block, std::size_t expectedSize);

}  // namespace dyeloom::fox5
