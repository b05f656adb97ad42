#include "formats/Fox5Lzma.h"

#include <lzma.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/Error.h"

namespace dyeloom::fox5 {
namespace {

// The decoder's dictionary never needs to be larger than the block's output
// (limited to a few megabytes) plus its fixed state; this bounds it whatever
// the header claims.
constexpr std::uint64_t kDecoderMemoryLimit = std::uint64_t{64} << 20;
constexpr std::uint32_t kSmallestDictionary = 4096;

[[noreturn]] void Damaged() { throw GraphicsError(std::string(kDamagedMessage)); }

std::uint64_t ReadLe(std::string_view bytes, std::size_t at, int width) {
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i) {
    value |= std::uint64_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
  }
  return value;
}

void WriteLe(std::array<std::uint8_t, kLzmaHeaderBytes>& header, std::size_t at,
             std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) header[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct DecoderStream {
  lzma_stream strm = LZMA_STREAM_INIT;
  ~DecoderStream() { lzma_end(&strm); }
};

}  // namespace

void DecodeLzmaBlock(std::string_view block, std::span<std::uint8_t> out) {
  const std::size_t expectedSize = out.size();
  if (block.size() < kLzmaHeaderBytes) Damaged();
  const std::uint64_t declaredSize = ReadLe(block, 5, 8);
  if (declaredSize != ~std::uint64_t{0} && declaredSize != expectedSize) Damaged();

  // The decoder reads a copy of the header that states the size we expect,
  // so it stops there (with or without an end marker after it), and whose
  // dictionary is no larger than that output: a match can never reach
  // further back than the bytes already decoded.
  std::array<std::uint8_t, kLzmaHeaderBytes> header{};
  std::copy_n(reinterpret_cast<const std::uint8_t*>(block.data()), kLzmaHeaderBytes,
              header.begin());
  const std::uint64_t dictionary = ReadLe(block, 1, 4);
  const std::uint64_t needed = std::max<std::uint64_t>(kSmallestDictionary, expectedSize);
  WriteLe(header, 1, std::min(dictionary, needed), 4);
  WriteLe(header, 5, expectedSize, 8);

  DecoderStream stream;
  lzma_stream& strm = stream.strm;
  if (lzma_alone_decoder(&strm, kDecoderMemoryLimit) != LZMA_OK) {
    throw GraphicsError("Out of system resources");
  }
  strm.next_out = out.data();
  strm.avail_out = out.size();

  strm.next_in = header.data();
  strm.avail_in = header.size();
  lzma_ret ret = lzma_code(&strm, LZMA_RUN);
  if (ret != LZMA_OK || strm.avail_in != 0) Damaged();

  const std::string_view data = block.substr(kLzmaHeaderBytes);
  strm.next_in = reinterpret_cast<const std::uint8_t*>(data.data());
  strm.avail_in = data.size();
  ret = lzma_code(&strm, LZMA_FINISH);
  if (ret != LZMA_STREAM_END || strm.total_out != expectedSize) Damaged();
}

std::string DecodeLzmaBlock(std::string_view block, std::size_t expectedSize) {
  std::string out(expectedSize, '\0');
  DecodeLzmaBlock(block, {reinterpret_cast<std::uint8_t*>(out.data()), out.size()});
  return out;
}

}  // namespace dyeloom::fox5
