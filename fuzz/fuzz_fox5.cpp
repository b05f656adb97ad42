// Bytes in, FOX5 reader, expected errors swallowed; anything else is a finding.
// A whole file (ending in the FOX5 signature) goes through the reader for
// each of its first frames in turn; any other input is parsed as a decoded
// command block, so the tag parser is reached without an LZMA layer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Error.h"
#include "formats/Fox5Commands.h"
#include "formats/Fox5Graphic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    if (!dyeloom::IsFox5(bytes)) {
      (void)dyeloom::fox5::ParseCommandBlock(bytes);
      return 0;
    }
    // Each frame is read on its own; a bad one stops none of the others.
    dyeloom::TFox5Graphic picture;
    for (int frame = 1; frame <= std::max(std::min(picture.FrameCount(), 8), 2); ++frame) {
      try {
        picture.LoadFromBytes(bytes, frame);
      } catch (const dyeloom::Error&) {
      }
    }
  } catch (const dyeloom::Error&) {
  }
  return 0;
}
