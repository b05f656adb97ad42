// Bytes in, FOX5 reader, expected errors swallowed; anything else is a finding.
// A whole file (ending in the FOX5 signature) has its portraits listed and
// labelled, and goes through the reader for each frame of each portrait, up
// to 64 frames in all; any other input is parsed as a decoded command block,
// so the tag parser is reached without an LZMA layer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Error.h"
#include "formats/Fox5Commands.h"
#include "formats/Fox5Document.h"
#include "formats/Fox5Graphic.h"

namespace {

constexpr int kMostFrames = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    if (!dyeloom::IsFox5(bytes)) {
      (void)dyeloom::fox5::ParseCommandBlock(bytes);
      return 0;
    }
    dyeloom::fox5::Document document = dyeloom::fox5::Document::OverBytes(bytes);
    (void)document.PortraitLabels();
    // Each portrait, and each frame of it, is read on its own; a bad one
    // stops none of the others.
    dyeloom::TFox5Graphic picture;
    int budget = kMostFrames;
    for (int portrait = 1; portrait <= document.PortraitCount() && budget > 0; ++portrait) {
      document.ChoosePortrait(portrait);
      const int frames = std::min(document.FrameCount(), budget);
      budget -= frames;
      for (int frame = 1; frame <= frames; ++frame) {
        try {
          document.LoadFrame(frame, picture);
        } catch (const dyeloom::Error&) {
        }
      }
    }
  } catch (const dyeloom::Error&) {
  }
  return 0;
}
