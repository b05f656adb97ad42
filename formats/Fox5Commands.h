#pragma once
// The decoded command block of a FOX5 file: 4 leading bytes, then tags. A tag
// is one byte and its arguments (integers big-endian). Lists (`L`) nest the
// levels file, object, shape, frame, sprite; each item ends with `<`.
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/Fox5Portrait.h"

namespace dyeloom::fox5 {

// One entry of the image list. The images follow the command block in list
// order, each compressed on its own.
struct ImageEntry {
  std::uint32_t storedSize = 0;  // 13-byte LZMA header included
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t format = 0;  // 0: 8-bit indices, 1: 32-bit A, R, G, B
};

struct Contents {
  std::vector<ImageEntry> images;
  std::vector<Shape> portraits;  // in file order; empty when no shape has a frame
};

// Parses a decoded command block. Throws GraphicsError "FOX5 data is
// damaged" when it ends inside a tag or an item, when an item ends or a list
// starts where none can, or when a list's level does not follow its
// parent's; and "FOX5 data has an unknown tag (0xNN)" for a tag whose length
// cannot be known. A shape's `K` tag shorter than its count says is damaged;
// `K` anywhere else is skipped.
Contents ParseCommandBlock(std::string_view block);

}  // namespace dyeloom::fox5
