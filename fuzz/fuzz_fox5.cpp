// Bytes in, FOX5 reader, expected errors swallowed; anything else is a finding.
// A whole file (ending in the FOX5 signature) goes through the reader and
// every frame is chosen in turn; any other input is parsed as a decoded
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
    dyeloom::TFox5Graphic picture;
    picture.LoadFromBytes(bytes);
    const int frames = std::min(picture.FrameCount(), 8);
    for (int frame = frames; frame >= 1; --frame) {
      try {
        picture.SelectFrame(frame);
      } catch (const dyeloom::Error&) {
      }
    }
  } catch (const dyeloom::Error&) {
  }
  return 0;
}
