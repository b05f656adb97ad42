// FOX files: a 28-byte file header, then shapes, each with an 8-byte header
// and its frames. Only frame 1 of shape 1 is read. Encrypted files are
// refused; there is no decryption.
#include "formats/FoxGraphic.h"

#include <algorithm>
#include <type_traits>

#include "core/ByteCursor.h"
#include "core/Error.h"
#include "core/FileCursor.h"
#include "core/Trace.h"
#include "graphics/Limits.h"
#include "graphics/PictureSize.h"

namespace dyeloom {
namespace {

constexpr std::string_view kFoxMagic = "FSHX";

// The readers below work over bytes in memory or over the file itself, which
// is then read only as far as frame 1's pixels.

// Checks magic, version and encryption flag, in this order, and stops at the
// first that fails. Leaves the cursor at shape 1's header.
template <typename Cursor>
bool ReadFileHeader(Cursor& in, std::int32_t& shapeCount) {
  if (in.Bytes(kFoxMagic.size()) != kFoxMagic) {
    DebugTrace("Error: Not a Furcadia FOX file!");
    return false;
  }
  if (in.U32() != 1) {
    DebugTrace("Error: Unknown FOX version");
    return false;
  }
  shapeCount = in.I32();
  in.Skip(4);
  if (in.U32() != 0) {
    DebugTrace("Error: Encrypted FOX! This cannot be read.");
    return false;
  }
  in.Skip(8);
  return true;
}

// Reads the frame header and its pixel data. The data length is checked
// against the file before anything of that size is allocated; only the bytes
// the picture can use are kept.
template <typename Cursor>
void ReadFrame(Cursor& in, TPatchSubFrame& frame) {
  frame.FFormat = in.I16();
  frame.FWidth = in.U16();
  frame.FHeight = in.U16();
  frame.FHeaderValue1 = in.I16();
  frame.FHeaderValue2 = in.I16();
  frame.FHeaderValue3 = in.I16();
  frame.FHeaderValue4 = in.I16();
  const std::int32_t length = in.I32();
  if (length < 0) throw Error("Out of memory while expanding memory stream");
  in.Need(static_cast<std::size_t>(length));
  if (frame.FFormat == 1) NotePictureSize(frame.FWidth, frame.FHeight, 8);
  if constexpr (std::is_same_v<Cursor, ByteCursor>) {
    // In memory the record takes the whole data, as the file holds it.
    const std::string_view pixels = in.Bytes(static_cast<std::size_t>(length));
    frame.FData.assign(pixels.begin(), pixels.end());
  } else {
    // From the file, only what the picture can show is read: a frame of
    // another format or beyond the bitmap limits is never drawn.
    const std::size_t area = std::size_t{frame.FWidth} * frame.FHeight;
    const bool drawn = frame.FFormat == 1 && area <= static_cast<std::size_t>(kMaxBitmapPixels);
    const std::size_t used = drawn ? std::min(static_cast<std::size_t>(length), area) : 0;
    const std::string_view pixels = in.Bytes(used);
    frame.FData.assign(pixels.begin(), pixels.end());
    in.Skip(static_cast<std::size_t>(length) - used);
  }
}

template <typename Cursor>
std::optional<TPatchSubFrame> ReadFoxFrameFrom(Cursor& in) {
  std::int32_t shapeCount = 0;
  if (!ReadFileHeader(in, shapeCount)) return std::nullopt;
  TPatchSubFrame frame;
  if (shapeCount >= 1) {
    in.Skip(4);
    const std::uint16_t frameCount = in.U16();
    in.Skip(2);
    if (frameCount >= 1) ReadFrame(in, frame);
  }
  return frame;
}

}  // namespace

std::optional<TPatchSubFrame> ReadFoxFrame(std::string_view data) {
  ByteCursor in = ByteCursor::OverStream(data);
  return ReadFoxFrameFrom(in);
}

TFoxGraphic::TFoxGraphic() { LoadGamePalette(FGamePalette); }

void TFoxGraphic::LoadFromFile(const std::string& fileName) {
  FileCursor in(fileName);
  if (const auto frame = ReadFoxFrameFrom(in)) BuildPictureFromFrame(*this, FGamePalette, *frame);
}

void TFoxGraphic::LoadFromBytes(std::string_view data) {
  // A refused header leaves the picture as constructed. Without a shape or a
  // frame the record stays as created (format 1, 0 x 0), which gives an
  // empty 8-bit picture with the game palette.
  if (const auto frame = ReadFoxFrame(data)) BuildPictureFromFrame(*this, FGamePalette, *frame);
}

}  // namespace dyeloom
