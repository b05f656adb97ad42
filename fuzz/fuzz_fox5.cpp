// Bytes in, FOX5 reader, expected errors swallowed; anything else is a finding.
// A whole file (ending in the FOX5 signature) goes through the reader for
// each frame its portrait has, up to 64; any other input is parsed as a
// decoded command block, so the tag parser is reached without an LZMA layer.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <system_error>

#include "core/Error.h"
#include "formats/Fox5Commands.h"
#include "formats/Fox5Graphic.h"

namespace {

constexpr int kMostFrames = 64;

// How many frames the file's portrait has, from the refusal of frame 0:
// asking for it reads the footer and the command block only, and the
// refusal says "... the portrait has M frames". 0 when the file fails
// before that (then every frame would fail the same way).
int FrameCount(std::string_view bytes) {
  dyeloom::TFox5Graphic probe;
  try {
    probe.LoadFromBytes(bytes, 0);
  } catch (const dyeloom::Error& e) {
    const std::string_view message = e.what();
    const std::size_t has = message.rfind(" has ");
    int count = 0;
    if (message.rfind("There is no frame 0:", 0) != 0 || has == std::string_view::npos ||
        std::from_chars(message.data() + has + 5, message.data() + message.size(), count).ec !=
            std::errc()) {
      return 0;
    }
    return count;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    if (!dyeloom::IsFox5(bytes)) {
      (void)dyeloom::fox5::ParseCommandBlock(bytes);
      return 0;
    }
    // Each frame is read on its own; a bad one stops none of the others.
    dyeloom::TFox5Graphic picture;
    const int frames = std::min(FrameCount(bytes), kMostFrames);
    for (int frame = 1; frame <= frames; ++frame) {
      try {
        picture.LoadFromBytes(bytes, frame);
      } catch (const dyeloom::Error&) {
      }
    }
  } catch (const dyeloom::Error&) {
  }
  return 0;
}
